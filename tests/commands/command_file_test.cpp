#include "commands/command_file.h"
#include "core/data_file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "commands/recording_views.h"
#include "core/message_host.h"
#include "support/recording_host.h"
#include "support/write_failures.h"
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

const char kCorrupted[] = "Unable to load Zorvane.bin, file is corrupted! ";
const char kWriteFailed[] = "Unable to write Zorvane.bin file";

using Lines = std::vector<std::string>;

// Reads whitespace-separated hex numbers until extraction fails, so double spaces and the joins
// between string literals don't matter. Each number becomes one byte: "02 54 56" gives a length of
// 2 followed by "TV".
std::string FromHex(const std::string& hex) {
    std::istringstream in(hex);
    std::string bytes;
    unsigned value = 0;
    while (in >> std::hex >> value)
        bytes += static_cast<char>(value);
    return bytes;
}

// Overwrites four existing bytes, lowest byte first, without changing the length; the string must
// already reach offset + 4. The value 100 becomes 64 00 00 00.
void PutUint32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// An entry with a command and no port mapping. Every string field other than the three names stays
// empty, which keeps the record sizes in the tests below easy to work out.
CommandEntry Command(const std::string& groupName, const std::string& entryName) {
    CommandEntry entry;
    entry.groupName = groupName;
    entry.entryName = entryName;
    entry.keyName = "K";
    entry.commandInUse = 1;
    return entry;
}

// The counterpart of Command: only the port half is in use, so entryName stays empty and
// commandInUse keeps its default.
CommandEntry PortMapping(const std::string& groupName, const std::string& keyName,
                         std::uint8_t data) {
    CommandEntry entry;
    entry.groupName = groupName;
    entry.keyName = keyName;
    entry.portData = data;
    entry.portInUse = 1;
    return entry;
}

// The entry behind the byte-for-byte example: codes 17 and 83 appear there as 11 00 00 00 and 53
// 00 00 00, and the three unused codes are written as zeros.
CommandEntry SaveEntry() {
    CommandEntry entry = Command("TV", "Save");
    entry.keyName = "K3";
    entry.keyCodes = {17, 83, 0, 0, 0};
    entry.commandText = "Ctrl + S";
    entry.repeatDelayEnabled = 1;
    return entry;
}

struct Placed {
    int group;
    int slot;
    CommandEntry entry;
};

// The bytes this program writes for a table holding the slots; the table is left empty again.
std::string FileOf(const std::vector<Placed>& slots, int activeGroup = 0) {
    for (const Placed& placed : slots)
        StoreEntry(placed.group, placed.slot, placed.entry);
    // The active group is part of the file header, so it has to be set before serializing. It goes
    // back to 0 afterwards, so that a later load which yields another number must have taken it
    // from the bytes.
    g_nActiveGroup = activeGroup;
    std::string bytes = SerializeCommandTable();
    CreateCommandTable();
    g_nActiveGroup = 0;
    return bytes;
}

// Gives each test its own message recorder and view recorder. The host is declared first, so it is
// built before the views and destroyed after them.
class CommandFile : public testing::Test {
  protected:
    HostFixture host;
    RecordingViews views;
};

}  // namespace

TEST_F(CommandFile, WorkedExampleIsWrittenByteForByteAndReadBack) {
    const std::string expected = FromHex(
        "00 00 00 00  01 00 00 00  00 00 00 00  02 00 00 00 "  // active group, N, g, k
        "02 54 56  04 53 61 76 65  02 4B 33 "                  // TV, Save, K3
        "11 00 00 00  53 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00 "
        "08 43 74 72 6C 20 2B 20 53  00 00 00 00  00  00 "  // Ctrl + S, kind, class, title
        "00 00 00 00  00 00 00 00  00  00 00 00 00  01 00 00 00  00  01 00 00 00");
    // Two header numbers take 8 bytes and the record 76: 8 for group and slot, 11 for the three
    // names, 20 for key codes, 9 for the command text, 4 for the kind, 2 for class and title, 8
    // for the match flags, 1 for port data, 8 for the two in-use flags, 1 for the path and 4 for
    // the repeat delay.
    ASSERT_EQ(expected.size(), 84u);

    const std::string bytes = FileOf({{0, 2, SaveEntry()}});
    EXPECT_EQ(bytes, expected);

    EXPECT_EQ(LoadCommandTable(bytes, &views), CommandFileLoad::Loaded);
    EXPECT_EQ(g_commandTable[0][2], SaveEntry());
    EXPECT_EQ(views.lines, (Lines{"group TV", "entry Save"}));
    EXPECT_TRUE(host.messages.Texts().empty());
}

// With no records the file is just the active group and a count of 0, and the active group is
// written even though its row is empty. A slot whose two in-use flags are both 0 isn't written,
// whatever names it still carries.
TEST_F(CommandFile, TableWithoutCommandsOrMappingsIsEightBytes) {
    EXPECT_EQ(FileOf({}, 3), FromHex("03 00 00 00 00 00 00 00"));

    CommandEntry unused = Command("TV", "Old");
    unused.commandInUse = 0;
    EXPECT_EQ(FileOf({{0, 0, unused}}), FromHex("00 00 00 00 00 00 00 00"));
}

// Lengths up to 254 take one byte. From 255 to 65533 an FF is followed by two bytes, and from
// 65534 by FF FF and four bytes. The middle form has to stop at 65533 because 65534 would come out
// as FF FE FF, the mark of a string with 16-bit characters. The length 70000 is 0x11170, hence 70
// 11 01 00.
TEST_F(CommandFile, StringPrefixChangesFormAtItsBoundaries) {
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    const Case cases[] = {
        {0, "00"},
        {254, "FE"},
        {255, "FF FF 00"},
        {65533, "FF FD FF"},
        {65534, "FF FF FF FE FF 00 00"},
        {70000, "FF FF FF 70 11 01 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CommandEntry entry = Command(std::string(c.length, 'g'), "E");
        const std::string bytes = FileOf({{0, 0, entry}});
        const std::string prefix = FromHex(c.prefix);
        // The name follows four 4-byte numbers: active group, count, group and slot.
        constexpr std::size_t kGroupNameAt = 16;
        EXPECT_EQ(bytes.substr(kGroupNameAt, prefix.size()), prefix);
        EXPECT_EQ(bytes.substr(kGroupNameAt + prefix.size(), c.length), entry.groupName);

        // Loading without views is allowed; the table is filled all the same.
        EXPECT_EQ(LoadCommandTable(bytes, nullptr), CommandFileLoad::Loaded);
        EXPECT_EQ(g_commandTable[0][0], entry);
        CreateCommandTable();
    }
    EXPECT_TRUE(host.messages.Texts().empty());
}

TEST_F(CommandFile, PortOnlySlotIsWrittenWithItsOneByteDataAndLoadsAsGroupWithoutEntries) {
    const std::string bytes = FileOf({{0, 4, PortMapping("Lights", "K5", 0x5A)}});
    // Header 8, g and k 8, "Lights" 7, empty entryName 1, "K5" 3, key codes 20, commandText 1,
    // actionKind 4, class and title 2, the two match flags 8: portData at 62.
    ASSERT_EQ(bytes.size(), 76u);
    EXPECT_EQ(bytes.substr(62, 9), FromHex("5A  01 00 00 00  00 00 00 00"));

    EXPECT_EQ(LoadCommandTable(bytes, &views), CommandFileLoad::Loaded);
    // The mapping is reported ahead of the group it opens, and its data byte appears in decimal:
    // 0x5A is 90. No entry line follows, since the slot has no command.
    EXPECT_EQ(views.lines, (Lines{"port 0/4 Lights K5 90", "group Lights"}));
    EXPECT_EQ(g_commandTable[0][4], PortMapping("Lights", "K5", 0x5A));
}

TEST_F(CommandFile, SlotWithCommandAndMappingIsWrittenOnceAndReportedBothWays) {
    CommandEntry both = Command("TV", "Mute");
    both.portInUse = 1;
    both.portData = 7;
    const std::string bytes = FileOf({{0, 1, both}});
    // Bytes 4 to 7 hold the record count. It is 1 although the slot is in use in two ways, because
    // records are counted by slot.
    EXPECT_EQ(bytes.substr(4, 4), FromHex("01 00 00 00"));

    EXPECT_EQ(LoadCommandTable(bytes, &views), CommandFileLoad::Loaded);
    EXPECT_EQ(views.lines, (Lines{"port 0/1 TV K 7", "group TV", "entry Mute"}));
}

// Covers the first and last slot of a row, all three kinds of slot content and a non-zero active
// group in one round trip. The stored rows 0, 1 and 2 have no gap, so each entry must return to
// exactly the row it came from.
TEST_F(CommandFile, SaveThenLoadGivesTheSameTableAndTheSameFile) {
    CommandEntry launch = Command("TV", "Player");
    launch.actionKind = LaunchApplication;
    launch.applicationPath = "/usr/bin/player";
    CommandEntry window = Command("Radio", "Louder");
    window.keyCodes = {16, 17, 18, 19, 38};
    window.commandText = "Shift + Ctrl + Alt + Pause + Up";
    window.actionKind = SpecificWindow;
    window.targetClass = "Tuner";
    window.targetTitle = "Radio \xE9";  // bytes stay as they are
    window.matchByClass = 1;
    window.matchByTitle = 1;
    window.portData = 0xFF;
    window.portInUse = 1;
    const std::vector<Placed> slots = {
        {0, 0, Command("TV", "Power")},
        {0, 99, launch},
        {1, 5, window},
        {1, 6, PortMapping("Radio", "K6", 3)},
        {2, 0, PortMapping("Lamp", "K0", 1)},
    };
    const std::string bytes = FileOf(slots, 1);
    // FileOf has just emptied the table, so this copy serves as the blank that the expected table
    // is built on. Comparing whole tables also catches a record that lands in a second, wrong
    // slot.
    const CommandTable empty = g_commandTable;

    EXPECT_EQ(LoadCommandTable(bytes, &views), CommandFileLoad::Loaded);
    CommandTable expected = empty;
    for (const Placed& placed : slots)
        expected[placed.group][placed.slot] = placed.entry;
    EXPECT_EQ(g_commandTable, expected);
    EXPECT_EQ(g_nActiveGroup.load(), 1);
    // A group line appears only where a new group begins: Player joins TV without one, and the
    // port line for 1/6 follows Louder without another Radio line. The byte 0xFF is reported as
    // 255, so it is handled as unsigned.
    EXPECT_EQ(views.lines, (Lines{"group TV", "entry Power", "entry Player", "port 1/5 Radio K 255",
                                  "group Radio", "entry Louder", "port 1/6 Radio K6 3",
                                  "port 2/0 Lamp K0 1", "group Lamp"}));
    EXPECT_EQ(SerializeCommandTable(), bytes);
    EXPECT_TRUE(host.messages.Texts().empty());
}

TEST_F(CommandFile, FileCutInItsThirdRecordKeepsTheFirstTwo) {
    const std::string bytes = FileOf(
        {{0, 0, Command("TV", "A")}, {0, 1, Command("TV", "B")}, {0, 2, Command("TV", "C")}});
    // All three names have one letter, so the records are equally long and the division is exact:
    // 64 bytes each in a file of 200. The cut below falls at 8 + 128 + 32 = 168, halfway through
    // the third record.
    const std::size_t recordSize = (bytes.size() - 8) / 3;

    const auto result =
        LoadCommandTable(bytes.substr(0, 8 + 2 * recordSize + recordSize / 2), &views);

    EXPECT_EQ(result, CommandFileLoad::Corrupted);
    EXPECT_EQ(host.messages.Texts(), Lines{kCorrupted});
    EXPECT_EQ(g_commandTable[0][0], Command("TV", "A"));
    EXPECT_EQ(g_commandTable[0][1], Command("TV", "B"));
    // The record that broke off leaves nothing behind, not even the fields that were still
    // complete.
    EXPECT_EQ(g_commandTable[0][2], CommandEntry{});
    EXPECT_EQ(views.lines, (Lines{"group TV", "entry A", "entry B"}));
}

TEST_F(CommandFile, FileCutInItsHeaderIsCorrupted) {
    const std::string bytes = FileOf({{0, 0, Command("TV", "A")}}, 2);
    // Lengths 0 and 3 end inside the active group; 4 and 7 contain it but end before the count is
    // complete.
    for (std::size_t length : {0, 3, 4, 7}) {
        SCOPED_TRACE(length);
        host.messages.Clear();
        EXPECT_EQ(LoadCommandTable(bytes.substr(0, length), nullptr), CommandFileLoad::Corrupted);
        EXPECT_EQ(host.messages.Texts(), Lines{kCorrupted});
    }
    EXPECT_EQ(g_nActiveGroup.load(), 2);  // read before the count went missing
    EXPECT_EQ(g_commandTable[0][0], CommandEntry{});
}

TEST_F(CommandFile, RecordOutsideTheTableOrWithSixteenBitCharactersIsCorrupted) {
    const std::string valid = FileOf({{0, 0, Command("TV", "A")}, {0, 1, Command("TV", "B")}});
    // Both records have the same length, so half of what follows the header leads to the second
    // one: 8 + 128 / 2 = 72. Its name starts 8 bytes later, after group and slot.
    const std::size_t second = 8 + (valid.size() - 8) / 2;
    const std::size_t groupName = second + 8;

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Adds a case that differs from the valid file in a single number. The first record is never
    // touched, so each case should still load entry A before it fails.
    auto patched = [&](const char* what, std::size_t offset, std::uint32_t value) {
        std::string bytes = valid;
        PutUint32(bytes, offset, value);
        cases.push_back({what, bytes});
    };
    patched("group 30", second, 30);
    // Read as a signed number this would be -1, so a check against the upper limit alone wouldn't
    // stop it.
    patched("group 2^32-1", second, 0xFFFFFFFF);
    patched("slot 100", second + 4, 100);
    std::string wide = valid;
    // Placed before the real length byte, these three bytes announce a string of 16-bit
    // characters, a form the loader refuses.
    wide.insert(groupName, FromHex("FF FE FF"));
    cases.push_back({"16-bit characters", wide});
    std::string huge = valid;
    // Replaces the one-byte length with the longest form, announcing 0xFFFFFFFE bytes. The loader
    // has to compare that with what is left in the data.
    huge.replace(groupName, 1, FromHex("FF FF FF FE FF FF FF"));
    cases.push_back({"length beyond the data", huge});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.messages.Clear();
        // Recorded lines add up over loads, so each case starts with a new recorder.
        views = RecordingViews{};
        EXPECT_EQ(LoadCommandTable(c.bytes, &views), CommandFileLoad::Corrupted);
        EXPECT_EQ(host.messages.Texts(), Lines{kCorrupted});
        EXPECT_EQ(views.lines, (Lines{"group TV", "entry A"}));
        EXPECT_EQ(g_commandTable[0][1], CommandEntry{});
        CreateCommandTable();
    }
}

// Groups get rows in the order in which they appear, not the rows stored in the file. Radio,
// stored in row 2, moves to row 1 and keeps slot 3; its port line already names the new row. The
// active group stays the number in the file.
TEST_F(CommandFile, GroupsLoadAtTheirTreePositionsWhenStoredRowsHaveAGap) {
    CommandEntry radio = Command("Radio", "Louder");
    radio.portInUse = 1;
    radio.portData = 9;
    const std::string bytes = FileOf({{0, 1, Command("TV", "Power")}, {2, 3, radio}}, 1);

    EXPECT_EQ(LoadCommandTable(bytes, &views), CommandFileLoad::Loaded);
    EXPECT_EQ(g_commandTable[0][1], Command("TV", "Power"));
    EXPECT_EQ(g_commandTable[1][3], radio);
    EXPECT_EQ(g_commandTable[2][3], CommandEntry{});
    EXPECT_EQ(g_nActiveGroup.load(), 1);
    EXPECT_EQ(views.lines, (Lines{"group TV", "entry Power", "port 1/3 Radio K 9", "group Radio",
                                  "entry Louder"}));
}

// Removing a group that held only port bytes and adding one of the same name leaves two runs
// that differ only in their stored group index.
TEST_F(CommandFile, SameNameWithAnotherStoredGroupStartsANewGroup) {
    // Both records use slot 3. If the equal names were merged into one group, the second would hit
    // a slot already taken, which counts as corruption.
    const std::string bytes =
        FileOf({{0, 3, PortMapping("TV", "K3", 7)}, {1, 3, Command("TV", "Power")}});

    EXPECT_EQ(LoadCommandTable(bytes, &views), CommandFileLoad::Loaded);
    EXPECT_EQ(g_commandTable[0][3], PortMapping("TV", "K3", 7));
    EXPECT_EQ(g_commandTable[1][3], Command("TV", "Power"));
    EXPECT_EQ(views.groupCount, 2);
    EXPECT_EQ(SerializeCommandTable(), bytes);
}

TEST_F(CommandFile, SecondRecordForTheSameSlotIsCorrupted) {
    std::string one = FileOf({{0, 3, Command("TV", "First")}});
    std::string record = one.substr(8);
    std::string bytes = one + record;
    // Appending a copy of the record leaves the count at 1, so it is raised to 2 to cover the
    // copy. Name and stored row are the same, so the copy belongs to the same group and meets an
    // occupied slot; the first record stays loaded.
    PutUint32(bytes, 4, 2);

    EXPECT_EQ(LoadCommandTable(bytes, &views), CommandFileLoad::Corrupted);
    EXPECT_EQ(host.messages.Texts(), Lines{kCorrupted});
    EXPECT_EQ(g_commandTable[0][3], Command("TV", "First"));
}

// A loader that only compared each name with the previous one, starting from an empty string,
// would miss the first group here. The second record shares stored row 0 but has another name, so
// it opens row 1 and lands in slot 1 there.
TEST_F(CommandFile, FirstRecordStartsAGroupEvenWithoutAName) {
    const std::string bytes = FileOf({{0, 0, Command("", "A")}, {0, 1, Command("TV", "B")}});

    EXPECT_EQ(LoadCommandTable(bytes, &views), CommandFileLoad::Loaded);
    EXPECT_EQ(views.lines, (Lines{"group ", "entry A", "group TV", "entry B"}));
    EXPECT_EQ(g_commandTable[0][0], Command("", "A"));
    EXPECT_EQ(g_commandTable[1][1], Command("TV", "B"));
}

TEST_F(CommandFile, RecordWithNeitherCommandNorMappingIsSkipped) {
    // Never written by a save; loaded, it would take a row and a group that the next save drops.
    std::string bytes = FileOf(
        {{0, 0, Command("TV", "A")}, {1, 0, Command("Ol", "X")}, {2, 0, Command("Rd", "B")}});
    // The names are all two letters and one letter long, so the records are equal in size. The
    // flag lies 9 bytes before the end of its record: 4 for itself, 1 for the empty path and 4 for
    // the repeat delay.
    const std::size_t recordSize = (bytes.size() - 8) / 3;
    PutUint32(bytes, 8 + 2 * recordSize - 9, 0);  // commandInUse of the second record

    EXPECT_EQ(LoadCommandTable(bytes, &views), CommandFileLoad::Loaded);
    EXPECT_EQ(views.lines, (Lines{"group TV", "entry A", "group Rd", "entry B"}));
    // The skipped record uses up no row, so Rd moves from stored row 2 to row 1.
    EXPECT_EQ(g_commandTable[1][0], Command("Rd", "B"));
    EXPECT_EQ(g_commandTable[2][0], CommandEntry{});
    EXPECT_TRUE(host.messages.Texts().empty());
}

TEST_F(CommandFile, ThirtyFirstGroupIsCorrupted) {
    // One stored row with 31 slots of alternating names: 31 runs, so 31 groups.
    std::vector<Placed> slots;
    // The bound is inclusive on purpose: slots 0 to 30 make 31 records. Group number n ends up in
    // row n, slot n, so G29 is the last that fits.
    for (int slot = 0; slot <= kGroupCount; ++slot)
        slots.push_back({0, slot, Command("G" + std::to_string(slot), "E")});
    const std::string bytes = FileOf(slots);

    EXPECT_EQ(LoadCommandTable(bytes, &views), CommandFileLoad::Corrupted);
    EXPECT_EQ(host.messages.Texts(), Lines{kCorrupted});
    EXPECT_EQ(views.groupCount, kGroupCount);
    EXPECT_EQ(g_commandTable[29][29], Command("G29", "E"));
    // kGroupCount serves as a slot index here: slot 30 belongs to the refused record, and it must
    // be empty in every row.
    for (const CommandGroup& group : g_commandTable)
        EXPECT_EQ(group[kGroupCount], CommandEntry{});
}

TEST_F(CommandFile, ActiveGroupOutsideTheTableLoadsAsTheFirstGroup) {
    std::string bytes = FileOf({{0, 0, Command("TV", "A")}});
    // 30 is the first number past the last row, 29. It isn't treated as corruption; the load
    // succeeds with group 0. Setting the global to 4 beforehand shows that the loader really
    // writes the 0.
    PutUint32(bytes, 0, 30);
    g_nActiveGroup = 4;
    EXPECT_EQ(LoadCommandTable(bytes, nullptr), CommandFileLoad::Loaded);
    EXPECT_EQ(g_nActiveGroup.load(), 0);
}

// Files on disk.

namespace {

// A directory of its own for one test, created on construction and removed with its contents on
// destruction, which also happens when an ASSERT leaves the test early. The two random numbers in
// the name keep parallel runs apart.
class TempDirectory {
  public:
    TempDirectory() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("zorvane-commands-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directory(path_);
    }
    ~TempDirectory() { std::filesystem::remove_all(path_); }
    // Only builds the path; the file itself isn't created, which the test for a missing file
    // relies on.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

// Binary mode keeps line-end translation from changing the bytes. A file that can't be opened
// gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(CommandFile, WrittenFileReplacesALongerOneAndReadsBack) {
    TempDirectory directory;
    const std::string path = directory.File("Zorvane.bin");
    // The temporary stream closes at the end of this statement, so the 1000 bytes are on disk
    // before the table is written. The new content is only 84 bytes long, so leftovers of the old
    // file would show in the comparison.
    std::ofstream(path, std::ios::binary) << std::string(1000, 'x');

    StoreEntry(0, 2, SaveEntry());
    EXPECT_TRUE(WriteCommandTableFile(path));
    EXPECT_EQ(ReadAll(path), SerializeCommandTable());

    CreateCommandTable();
    EXPECT_EQ(ReadCommandTableFile(path, &views), CommandFileLoad::Loaded);
    EXPECT_EQ(g_commandTable[0][2], SaveEntry());
    EXPECT_TRUE(host.messages.Texts().empty());
}

// A missing file is not an error: no message appears, and the table and the active group keep
// their values instead of being emptied.
TEST_F(CommandFile, MissingFileLoadsNothingAndSaysNothing) {
    TempDirectory directory;
    StoreEntry(0, 0, Command("TV", "Kept"));
    g_nActiveGroup = 5;
    EXPECT_EQ(ReadCommandTableFile(directory.File("Zorvane.bin"), &views),
              CommandFileLoad::Missing);
    EXPECT_EQ(g_commandTable[0][0], Command("TV", "Kept"));
    EXPECT_EQ(g_nActiveGroup.load(), 5);
    EXPECT_TRUE(views.lines.empty());
    EXPECT_TRUE(host.messages.Texts().empty());
}

// Nothing is read from what is not a regular file, so nothing says it is corrupted: the message
// says what it is.
TEST_F(CommandFile, SomethingOtherThanARegularFileSaysWhatItIs) {
    TempDirectory directory;
    StoreEntry(0, 0, Command("TV", "Kept"));
    const std::string fifo = directory.File("Zorvane.bin");
#ifndef _WIN32
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
#endif
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {directory.Path(), "Is a directory"},
        {"/dev/zero", "not a regular file"},
#ifndef _WIN32
        {fifo, "not a regular file"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        host.messages.Clear();
        EXPECT_EQ(ReadCommandTableFile(c.path, &views), CommandFileLoad::Unreadable);
        EXPECT_EQ(host.messages.Texts(), Lines{"Unable to load Zorvane.bin\n" + c.reason});
        EXPECT_EQ(ReplacementConcern(c.path), "it could not be read (" + c.reason + ")");
    }
    EXPECT_EQ(g_commandTable[0][0], Command("TV", "Kept"));
    EXPECT_TRUE(views.lines.empty());
}

// The two paths fail at different moments, one on opening and one when the data is written, and
// both must end in a false result. The table in memory stays as it was, so it can still be saved
// elsewhere.
TEST_F(CommandFile, FailedWriteIsReportedAndNotCountedAsSaved) {
    StoreEntry(0, 2, SaveEntry());
    // A path that cannot be created, and a device that opens but takes no data.
    // The message, and the system's reason on its second line.
    const auto cases = UnwritablePaths("/nonexistent-zorvane-directory/Zorvane.bin",
                                       std::filesystem::temp_directory_path().string());
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        host.messages.Clear();
        EXPECT_FALSE(WriteCommandTableFile(path));
        EXPECT_EQ(host.messages.Texts(), Lines{std::string(kWriteFailed) + "\n" + reason});
    }
    EXPECT_EQ(g_commandTable[0][2], SaveEntry());
}
