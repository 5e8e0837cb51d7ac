// zorvane-cli's commands that change the data files, end to end in a fresh installation folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>

#include <chrono>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "commands/key_names.h"
#include "nec/nec_encoder.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {

// Each test gets its own fixture object and so its own temporary folder, which serves as the
// installation. A test fills that folder with the demo files or hand-made ones, runs zorvane-cli
// there through Cli, then checks exit code, output and the bytes of the data files. Behaviour is
// checked by writing a recording with Presses and replaying it through EntriesRun, which shows
// which command a button still reaches.
class EditCommandsTest : public testing::Test {
  protected:
    // The list is taken by value, so putting the program's path in front leaves the caller's copy
    // alone; loops that pass refusal.arguments depend on that. Bare file names in the arguments
    // refer to files in folder_.
    ProgramRun Cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ZORVANE_CLI);
        return RunProgram(arguments, folder_.Path());
    }
    void CopyDemo() {
        // copy_file without options fails when the target exists, so a test calls this once,
        // before it writes any of the three files itself.
        for (const char* name : {"Zorvane.ini", "Remote.dat", "Zorvane.bin"})
            fs::copy_file(fs::path(DEMO_FOLDER) / name, File(name));
    }
    fs::path File(const std::string& name) const { return folder_.Path() / name; }
    std::string Read(const std::string& name) const { return ReadWholeFile(File(name)); }
    // Binary mode keeps the \r\n line ends and zero bytes that some tests write. The stream is a
    // temporary that is closed at the end of the statement, so the text is on disk before the next
    // program starts.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(File(name), std::ios::binary) << text;
    }
    // A recording of presses of the demo remote (address 0x20), 600 ms apart.
    void Presses(const std::vector<std::uint8_t>& commands, const std::string& name) const {
        std::string text;
        for (std::uint8_t command : commands) {
            // The long space in front of each frame keeps two presses apart; without it their
            // durations would run together into one burst.
            text += "space 600000\n";
            // Durations alternate beginning with a pulse: frame[0] becomes a "pulse" line,
            // frame[1] a "space" line, frame[2] a "pulse" line again.
            Texts kinds{"pulse ", "space "};
            std::vector<std::uint32_t> frame = NecFrame(0x20, command);
            for (std::size_t i = 0; i < frame.size(); ++i)
                text += kinds[i % 2] + std::to_string(frame[i]) + "\n";
        }
        Write(name, text);
    }
    // The Entry Name column of every entry a dry run of the recording executed.
    Texts EntriesRun(const std::string& recording) {
        ProgramRun run = Cli({"run", "--replay", recording, "--fast", "--dry-run"});
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        Texts entries;
        std::istringstream lines(run.out);
        // Only the table rows contain tabs; step lines such as "keys press 17 Ctrl" have none and
        // are skipped. A key that is recognized but has no entry prints a row starting with a tab
        // and adds an empty string here, while a press that matches no key adds nothing.
        for (std::string line; std::getline(lines, line);)
            if (line.find('\t') != std::string::npos)
                entries.push_back(line.substr(0, line.find('\t')));
        return entries;
    }

    // Created with the fixture, so no files pass from one test to the next.
    TempFolder folder_;
};

}  // namespace

// Commands are tied to a key by its index, so deleting key 1 must also move the commands of the
// later keys down: VolumeDown goes from 2 to 1 and Mute from 3 to 2. If only the key file changed,
// a press of VolumeDown would run another key's command.
TEST_F(EditCommandsTest, DeleteKeyTakesItsCommandsAndTheLaterKeysKeepTheirs) {
    CopyDemo();  // Play, VolumeUp, VolumeDown, Mute, ... are the buttons 0x10, 0x11, 0x12, 0x13
    Presses({0x11, 0x12, 0x13}, "three.rec");
    // The starting point is checked first, so that a difference after the deletion can only come
    // from the deletion.
    ASSERT_EQ(EntriesRun("three.rec"), (Texts{"Louder", "Softer", "Silence"}));

    ProgramRun deleted = Cli({"delete-key", "VolumeUp"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.out, "deleted key 1 \"VolumeUp\" with its entries and port bytes\n");
    EXPECT_EQ(Read("Remote.dat").find("KEY_NAME VolumeUp"), std::string::npos);
    // The press of 0x11 now gives no row at all. Had the key stayed without its entry, an empty
    // string would stand in front of "Softer".
    EXPECT_EQ(EntriesRun("three.rec"), (Texts{"Softer", "Silence"}));

    // Deleting index 0 shifts all the remaining keys once more: VolumeDown moves from 1 to 0, and
    // its entry has to follow again.
    ASSERT_EQ(Cli({"delete-key", "#0"}).exitCode, 0);  // Play, by its index
    EXPECT_EQ(EntriesRun("three.rec"), (Texts{"Softer", "Silence"}));
    EXPECT_EQ(Read("Remote.dat").find("KEY_NAME Play"), std::string::npos);
}

TEST_F(EditCommandsTest, DeleteKeyRefusesWhatItCannotDoAndChangesNothing) {
    CopyDemo();
    const std::string keys = Read("Remote.dat"), commands = Read("Zorvane.bin");
    // Exit code 1 stands for a request that was understood but refused, with the exact message; a
    // missing argument is wrong usage and gives 2, as checked after the loop.
    const struct {
        Texts arguments;
        std::string err;
    } refusals[] = {
        {{"delete-key", "Nothing"}, "zorvane-cli: no key named \"Nothing\"\n"},
        {{"delete-key", "#7"}, "zorvane-cli: no key #7: they are #0 to #6\n"},
    };
    for (const auto& refusal : refusals) {
        ProgramRun run = Cli(refusal.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, refusal.err);
    }
    EXPECT_EQ(Cli({"delete-key"}).exitCode, 2);

    // A command file that loaded only in part is never replaced.
    Write("Zorvane.bin", commands.substr(0, commands.size() / 2));
    // Play is a valid key, so the half-length command file is the only ground for refusing. The
    // key file must stay as it is too, or the indexes in the two files would no longer agree.
    ProgramRun damaged = Cli({"delete-key", "Play"});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("Zorvane.bin left alone"), std::string::npos) << damaged.err;
    EXPECT_EQ(Read("Zorvane.bin"), commands.substr(0, commands.size() / 2));
    EXPECT_EQ(Read("Remote.dat"), keys);
}

TEST_F(EditCommandsTest, AnAmbiguousNameListsItsKeys) {
    // Both #0 and #2 are named A, with B between them, so the message has to list the matching
    // indexes rather than a range.
    Write("Remote.dat",
          "REMOTE_BEGINS\r\nKEY_NAME A\r\n1 2\r\nKEY_NAME B\r\n3 4\r\nKEY_NAME A\r\n"
          "5 6\r\nREMOTE_ENDS\r\n");
    ProgramRun ambiguous = Cli({"delete-key", "A"});
    EXPECT_EQ(ambiguous.exitCode, 1);
    EXPECT_EQ(ambiguous.err,
              "zorvane-cli: the key name \"A\" is ambiguous: #0, #2 have it; give "
              "one by its index\n");
    // With #2 gone, the first A and B keep their indexes 0 and 1. Had the command removed the
    // first match instead, B would be listed as 0.
    ASSERT_EQ(Cli({"delete-key", "#2"}).exitCode, 0);
    ProgramRun keys = Cli({"keys"});
    EXPECT_NE(keys.out.find("  0  A "), std::string::npos) << keys.out;
    EXPECT_NE(keys.out.find("  1  B "), std::string::npos) << keys.out;
    EXPECT_NE(keys.out.find("2 keys in"), std::string::npos) << keys.out;
}

// A media PC without a screen, set up from a terminal only: keys learned from recordings, entries,
// a port byte and the active group; a replay then runs them.
TEST_F(EditCommandsTest, ASetupMadeWithTheCommandLineRuns) {
    Write("Zorvane.ini",
          "[STARTUP]\r\nVERSION = 1.0\r\nPARALLEL_PORT_ADDRESS = 0x278\r\n"
          "ENABLE_PARALLEL_PORT_ACCESS = YES\r\n");
    const std::vector<std::pair<std::string, std::uint8_t>> keys = {
        {"Save", 0x40}, {"Shell", 0x41}, {"Light", 0x42}};
    for (const auto& [name, command] : keys) {
        Presses({command}, name + ".rec");
        ProgramRun learned = Cli({"learn", name, "--replay", name + ".rec", "--fast"});
        ASSERT_EQ(learned.exitCode, 0) << learned.err;
    }
    const std::vector<Texts> setup = {
        {"entry", "add", "Desk", "Save", "Save", "--keys", "ctrl + s", "--repeat-delay"},
        {"entry", "add", "Desk", "Shell", "#1", "--launch", "/bin/true"},
        {"entry", "add", "Editor", "Save", "Save", "--keys", "Ctrl + Shift + S", "--window-class",
         "Gedit"},
        {"port", "set", "Desk", "Light", "0x0d"},
        {"group", "select", "Editor"},
    };
    for (const Texts& arguments : setup) {
        ProgramRun run = Cli(arguments);
        ASSERT_EQ(run.exitCode, 0) << arguments[0] << " " << arguments[1] << ": " << run.err;
    }
    Presses({0x40, 0x41, 0x42}, "three.rec");
    ProgramRun editor = Cli({"run", "--replay", "three.rec", "--fast", "--dry-run"});
    EXPECT_EQ(editor.out,
              "window find class=\"Gedit\" title=any\nwindow activate\n"
              "keys press 17 Ctrl\nkeys press 16 Shift\nkeys press 83 S\n"
              "keys release 17 Ctrl\nkeys release 16 Shift\nkeys release 83 S\n"
              "window activate\nSave\tSave\tEditor\tCtrl + Shift + S\t\tGedit\n");
    EXPECT_EQ(editor.err, "Shell: no entry in group Editor\nLight: no entry in group Editor\n");

    ASSERT_EQ(Cli({"group", "select", "#0"}).exitCode, 0);
    ProgramRun desk = Cli({"run", "--replay", "three.rec", "--fast", "--dry-run"});
    EXPECT_EQ(desk.out,
              "keys press 17 Ctrl\nkeys press 83 S\nkeys release 17 Ctrl\nkeys release 83 S\n"
              "Save\tSave\tDesk\tCtrl + S\t\tTOP Window\n"
              "launch /bin/true\nShell\tShell\tDesk\t\t\tLaunch\n"
              "port open 0x278\nport write 0x278 0xD\n\tLight\tDesk\t\t0xD\t\n");
    EXPECT_EQ(desk.err, "");
}

TEST_F(EditCommandsTest, WrongInputGetsTheWindowsMessagesAndChangesNothing) {
    // Groups Media and Slides; in Media, Play has PlayPause, VolumeUp Louder, Mute no byte.
    CopyDemo();
    ASSERT_EQ(Cli({"port", "set", "Media", "Play", "1"}).exitCode, 0);
    const std::string commands = Read("Zorvane.bin");
    const struct {
        Texts arguments;
        std::string err;
    } refusals[] = {
        {{"entry", "add", " ", "X", "Play", "--keys", "A"}, "Error : Group Name Empty! \n"},
        {{"entry", "add", "Media", "Louder", "Lamp", "--keys", "A"},
         "Entry \"Louder\" already exists in group \"Media\"\n"},
        {{"entry", "add", "Media", "Other", "VolumeUp", "--keys", "A"},
         "Key \"VolumeUp\" already associated with Media->Louder\n"},
        {{"entry", "delete", "Media", "Nothing"},
         "zorvane-cli: group \"Media\" has no entry named \"Nothing\"\n"},
        {{"port", "set", "Media", "Lamp", "100"},
         "Invalid Value, Value should be between 0 and 0xFF \n"},
        {{"port", "set", "Media", "Play", "1"}, "Data for key \"Play\" is already assigned \n"},
        {{"port", "delete", "Media", "Mute"}, "Unable to delete selected item\n"},
        {{"group", "select", "Nothing"}, "zorvane-cli: no group named \"Nothing\"\n"},
        {{"group", "select", "#2"}, "zorvane-cli: no group #2: they are #0 to #1\n"},
    };
    for (const auto& refusal : refusals) {
        ProgramRun run = Cli(refusal.arguments);
        EXPECT_EQ(run.exitCode, 1) << refusal.err;
        EXPECT_EQ(run.err, refusal.err);
    }
    EXPECT_EQ(Read("Zorvane.bin"), commands);
    EXPECT_EQ(Cli({"entry", "add", "Media", "X", "Play", "--launch", "x", "--keys", "A"}).exitCode,
              2);
    // A byte that is no hexadecimal number is a typing error: wrong usage, nothing written.
    for (const char* byte : {"ZZ", "0x"}) {
        ProgramRun run = Cli({"port", "set", "Media", "Lamp", byte});
        EXPECT_EQ(run.exitCode, 2) << byte;
        EXPECT_EQ(run.err, "Invalid Value, Value should be between 0 and 0xFF \n");
    }
    EXPECT_EQ(Read("Zorvane.bin"), commands);
}

// A combination that names no key, or none at all, is a typing error: wrong usage, named before
// anything is read, with the names the user may have meant.
TEST_F(EditCommandsTest, AKeyCombinationWithoutKeysIsWrongUsage) {
    CopyDemo();
    const std::string commands = Read("Zorvane.bin");
    const std::string noKeys =
        "zorvane-cli: entry add: give the keys to type (--keys \"Ctrl + S\") or what to open "
        "(--launch PATH)\n";
    const struct {
        Texts options;
        std::string err;
    } refusals[] = {
        {{}, noKeys},
        {{"--keys", "  "}, noKeys},
        {{"--window-class", "Gedit"}, noKeys},
        {{"--keys", "Ctrl + Escap"},
         "zorvane-cli: no key is called \"Escap\" — did you mean Esc, Escape?\n"},
        {{"--keys", "ctrl + foo"},
         "zorvane-cli: no key is called \"foo\" (zorvane-cli key-names lists the names)\n"},
        {{"--keys", "Ctrl +"},
         "zorvane-cli: --keys \"Ctrl +\": a key name is missing (names are joined by +)\n"},
    };
    for (const auto& refusal : refusals) {
        Texts arguments = {"entry", "add", "Media", "X", "Lamp"};
        arguments.insert(arguments.end(), refusal.options.begin(), refusal.options.end());
        ProgramRun run = Cli(arguments);
        EXPECT_EQ(run.exitCode, 2) << refusal.err;
        EXPECT_EQ(run.err, refusal.err);
    }
    EXPECT_EQ(Read("Zorvane.bin"), commands);
}

// An empty class or title finds no window: a typing error, named before anything is read.
TEST_F(EditCommandsTest, AnEmptyWindowClassOrTitleIsWrongUsage) {
    CopyDemo();
    const std::string commands = Read("Zorvane.bin");
    const std::string noClass =
        "zorvane-cli: entry add: --window-class is empty: give the class of the window to type "
        "into\n";
    const std::string noTitle =
        "zorvane-cli: entry add: --window-title is empty: give the title of the window to type "
        "into\n";
    const Texts add = {"entry", "add", "Media", "X", "Lamp", "--keys", "A"};
    const std::pair<Texts, std::string> refusals[] = {
        {{"--window-class", ""}, noClass},
        {{"--window-class", "", "--window-title", "Movie"}, noClass},
        {{"--window-title", ""}, noTitle},
        {{"--window-class", "mpv", "--window-title", ""}, noTitle},
    };
    for (const auto& [options, err] : refusals) {
        Texts arguments = add;
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ProgramRun run = Cli(arguments);
        EXPECT_EQ(std::pair(run.exitCode, run.err), std::pair(2, err));
    }
    EXPECT_EQ(Read("Zorvane.bin"), commands);
}

// The demo's Media group: Louder on VolumeUp (slot 1), Silence on Mute (slot 3), no entry on Lamp
// (key 6).
TEST_F(EditCommandsTest, ReplaceChangesTheEntryInItsSlotOrMovesItToAFreeKey) {
    CopyDemo();
    auto slot = [&](int k) {
        const nlohmann::json table = nlohmann::json::parse(Cli({"commands", "--json"}).out);
        for (const nlohmann::json& record : table["records"])
            if (record["group"] == 0 && record["slot"] == k && record["commandInUse"] == 1)
                return record["entryName"].get<std::string>() + " " +
                       record["commandText"].get<std::string>() + " " +
                       record["targetClass"].get<std::string>();
        return std::string("empty");
    };
    const struct {
        Texts arguments;
        int exitCode;
        std::string out, err;
        Texts slots;  // slots 1, 3, 6 afterwards
    } steps[] = {
        {{"Louder", "VolumeUp", "--keys", "Ctrl + U", "--window-class", "mpv"},
         0,
         "replaced entry \"Louder\" of group 0 \"Media\" for key 1 \"VolumeUp\"\n",
         "",
         {"Louder Ctrl + U mpv", "Silence Volume Mute ", "empty"}},
        {{"Louder", "Lamp", "--keys", "A"},
         0,
         "replaced entry \"Louder\" of group 0 \"Media\" for key 6 \"Lamp\"\n",
         "",
         {"empty", "Silence Volume Mute ", "Louder A "}},
        {{"Louder", "Mute", "--keys", "B"},
         1,
         "",
         "Key \"Mute\" already associated with Media->Silence\n",
         {"empty", "Silence Volume Mute ", "Louder A "}},
        {{"Quiet", "VolumeUp", "--keys", "Q"},  // no entry of that name: added
         0,
         "added entry \"Quiet\" to group 0 \"Media\" for key 1 \"VolumeUp\"\n",
         "",
         {"Quiet Q ", "Silence Volume Mute ", "Louder A "}},
    };
    for (const auto& step : steps) {
        Texts arguments = {"entry", "add", "Media"};
        arguments.insert(arguments.end(), step.arguments.begin(), step.arguments.end());
        arguments.push_back("--replace");
        ProgramRun run = Cli(arguments);
        EXPECT_EQ(run.exitCode, step.exitCode) << run.err;
        EXPECT_EQ(run.out, step.out);
        EXPECT_EQ(run.err, step.err);
        EXPECT_EQ((Texts{slot(1), slot(3), slot(6)}), step.slots) << step.out;
    }
}

// Typed aliases are kept as the Configure page writes the keys: its names, the same codes.
TEST_F(EditCommandsTest, AnEntryKeepsTheNamesTheWindowWrites) {
    CopyDemo();
    ProgramRun add = Cli({"entry", "add", "Media", "X", "Lamp", "--keys", "control+ESCAPE + pgup"});
    ASSERT_EQ(add.exitCode, 0) << add.err;
    const nlohmann::json records =
        nlohmann::json::parse(Cli({"commands", "--json"}).out)["records"];
    for (const nlohmann::json& record : records) {
        if (record["entryName"] == "X") {
            EXPECT_EQ(record["commandText"], "Ctrl + Esc + Page Up");
            EXPECT_EQ(record["keyCodes"], nlohmann::json({17, 27, 33, 0, 0}));
            return;
        }
    }
    ADD_FAILURE() << "no entry X";
}

// key-names lists the keys a combination reads, with the same names and aliases as text and as
// JSON.
TEST_F(EditCommandsTest, KeyNamesListsEveryKeyTheCombinationsRead) {
    ProgramRun json = Cli({"key-names", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json keys = nlohmann::json::parse(json.out);
    ASSERT_TRUE(keys.is_array());
    ASSERT_EQ(keys.size(), KeyNames().size());
    std::string lines;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const nlohmann::json& key = keys[i];
        ASSERT_EQ(key.size(), 3u) << key;
        EXPECT_EQ(key["name"], KeyNames()[i].name);
        EXPECT_EQ(key["virtualKey"], KeyNames()[i].virtualKey);
        EXPECT_EQ(key["aliases"], KeyNames()[i].aliases);
        std::string line = key["name"];
        for (const nlohmann::json& alias : key["aliases"])
            line += (line.find("  ") == std::string::npos ? "  " : ", ") + alias.get<std::string>();
        lines += line + "\n";
    }
    ProgramRun text = Cli({"key-names"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    std::string unaligned = text.out;  // the names' column without its padding
    for (std::size_t at; (at = unaligned.find("   ")) != std::string::npos;)
        unaligned.erase(at, 1);
    EXPECT_EQ(unaligned, lines);
    EXPECT_NE(text.out.find("\nEsc                  Escape\n"), std::string::npos) << text.out;
}

TEST_F(EditCommandsTest, AGroupLeavesWithItsLastEntry) {
    CopyDemo();
    ASSERT_EQ(Cli({"group", "select", "Slides"}).exitCode, 0);
    ProgramRun first = Cli({"entry", "delete", "Slides", "NextSlide"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "deleted entry \"NextSlide\" of group 1\n");
    ProgramRun last = Cli({"entry", "delete", "#1", "PreviousSlide"});
    ASSERT_EQ(last.exitCode, 0) << last.err;
    EXPECT_EQ(last.out,
              "deleted entry \"PreviousSlide\" of group 1; group \"Slides\" had no other entry "
              "and went with it\n");
    ProgramRun commands = Cli({"commands"});
    EXPECT_EQ(commands.out.find("Slides"), std::string::npos);
    EXPECT_EQ(commands.out.find("active group 0,"), 0u) << commands.out;
}

namespace {

std::string Uint32(std::uint32_t value) {
    std::string bytes;
    // The lowest byte comes first, whatever the byte order of the machine: 65 becomes 41 00 00 00
    // in hexadecimal, and 0x0102 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string ShortString(const std::string& text) {
    // One length byte, then the characters with no terminator: "TV" becomes 02 54 56. A text
    // longer than 255 bytes would not fit the length byte. The cast makes this a char joined to a
    // string; a plain size could not be added to one.
    return static_cast<char>(text.size()) + text;
}

// A Zorvane.bin record of an entry typing the key A into the front window.
std::string EntryRecord(int group, int slot, const std::string& groupName,
                        const std::string& entryName, const std::string& keyName) {
    // The fields follow each other without separators, so leaving one out or changing its width
    // would shift all that come after it. 65 is the code of the key whose text "A" follows a
    // little later.
    return Uint32(group) + Uint32(slot) + ShortString(groupName) + ShortString(entryName) +
           ShortString(keyName) + Uint32(65) + Uint32(0) + Uint32(0) + Uint32(0) + Uint32(0) +
           ShortString("A") + Uint32(0) + ShortString("") + ShortString("") + Uint32(0) +
           Uint32(0) + std::string(1, '\0') + Uint32(0) + Uint32(1) + ShortString("") + Uint32(0);
}

}  // namespace

TEST_F(EditCommandsTest, TwoGroupsOfOneNameAreGivenByIndex) {
    Write("Remote.dat",
          "REMOTE_BEGINS\r\nKEY_NAME A\r\n1 2\r\nKEY_NAME B\r\n3 4\r\nREMOTE_ENDS\r\n");
    // The file is built by hand because "entry add" with an existing group name joins that group
    // and would not make a second TV. The second header number is the record count and must match
    // the two records appended.
    Write("Zorvane.bin", Uint32(0) + Uint32(2) + EntryRecord(0, 0, "TV", "One", "A") +
                             EntryRecord(1, 1, "TV", "Two", "B"));
    const std::string ambiguous =
        "zorvane-cli: the group name \"TV\" is ambiguous: #0, #1 have it; give one by its index\n";
    // Selecting a group and adding to one must refuse the shared name with the same text, instead
    // of quietly taking the first match.
    for (const Texts& arguments : std::vector<Texts>{
             {"group", "select", "TV"}, {"entry", "add", "TV", "X", "B", "--keys", "A"}}) {
        ProgramRun run = Cli(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, ambiguous);
    }
    EXPECT_EQ(Cli({"group", "select", "#1"}).out, "active group 1 \"TV\"\n");
    // In each group only one of the two keys has an entry: A in group 0, B in group 1. Key B is
    // therefore still free in group 0, although group 1 uses it.
    EXPECT_EQ(Cli({"entry", "add", "#0", "X", "B", "--keys", "A"}).out,
              "added entry \"X\" to group 0 \"TV\" for key 1 \"B\"\n");
    EXPECT_EQ(Cli({"port", "set", "#1", "A", "ff"}).out,
              "key 0 \"A\" writes 0xFF in group 1 \"TV\"\n");
    ProgramRun commands = Cli({"commands"});
    // The two original records plus the new entry and the new port byte make 4; the selection of
    // group 1 survived both additions.
    EXPECT_EQ(commands.out.find("active group 1, 4 records"), 0u) << commands.out;
}

// Keys and commands change together: when the key file cannot be written after the command
// table could, neither changes, every key keeps its own command, and a retry deletes the key
// that was asked for.
TEST_F(EditCommandsTest, DeleteKeyWhoseSecondFileFailsChangesNeither) {
    CopyDemo();
    Presses({0x11, 0x12, 0x13}, "three.rec");
    const std::string keys = Read("Remote.dat"), commands = Read("Zorvane.bin");
    // The new command table (720 bytes) fits under the limit, the new key file does not.
    ProgramRun cut = RunProgram({"prlimit", "--fsize=1024", ZORVANE_CLI, "delete-key", "VolumeUp"},
                                folder_.Path());
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.err.find("Unable to write " + File("Remote.dat").string() +
                           "\nFile too large\nNeither Zorvane.bin nor Remote.dat was changed."),
              std::string::npos)
        << cut.err;
    // Equal bytes show that the command table, which could be written, was not left in place
    // without its key file.
    EXPECT_EQ(Read("Remote.dat"), keys);
    EXPECT_EQ(Read("Zorvane.bin"), commands);
    EXPECT_EQ(EntriesRun("three.rec"), (Texts{"Louder", "Softer", "Silence"}));

    ASSERT_EQ(Cli({"delete-key", "VolumeUp"}).exitCode, 0);
    EXPECT_EQ(EntriesRun("three.rec"), (Texts{"Softer", "Silence"}));
}

// A save killed between its two renames: Zorvane.bin is new, Remote.dat still old. The next
// command finishes the save before it reads anything, and says so once.
TEST_F(EditCommandsTest, ASaveKilledHalfwayIsFinishedByTheNextCommand) {
    CopyDemo();
    Presses({0x11, 0x12, 0x13}, "three.rec");
    const std::string oldKeys = Read("Remote.dat"), oldCommands = Read("Zorvane.bin");
    ASSERT_EQ(Cli({"delete-key", "VolumeUp"}).exitCode, 0);
    const std::string newKeys = Read("Remote.dat");

    // Killed after Zorvane.bin was renamed, before Remote.dat was: the marker names each file
    // of the folder with its staged copy, its second name and the size and hash of its new
    // contents.
    auto hash = [](const std::string& bytes) {
        std::uint64_t h = 14695981039346656037ull;
        for (unsigned char c : bytes)
            h = (h ^ c) * 1099511628211ull;
        return std::to_string(h);
    };
    const std::string newCommands = Read("Zorvane.bin");
    Write("Remote.dat", oldKeys);
    Write(".Remote.dat.zvtmp-Kill01", newKeys);
    Write(".Zorvane.bin.zvtmp-Kill02.old", oldCommands);
    Write(".Remote.dat.zvtmp-Kill01.old", oldKeys);
    std::string marker = "Zorvane save 2\n";
    for (const std::string& field :
         {std::string("Zorvane.bin"), std::string(".Zorvane.bin.zvtmp-Kill02"),
          std::string(".Zorvane.bin.zvtmp-Kill02.old"), std::to_string(newCommands.size()),
          hash(newCommands), std::string("Remote.dat"), std::string(".Remote.dat.zvtmp-Kill01"),
          std::string(".Remote.dat.zvtmp-Kill01.old"), std::to_string(newKeys.size()),
          hash(newKeys)})
        marker += field + std::string(1, '\0');
    Write("Zorvane.saving", marker);

    ProgramRun run = Cli({"run", "--replay", "three.rec", "--fast", "--dry-run"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              "A save of Zorvane.bin and Remote.dat was interrupted; it has now been finished, so "
              "they are in step.\n");
    EXPECT_EQ(Read("Remote.dat"), newKeys);
    EXPECT_EQ(EntriesRun("three.rec"), (Texts{"Softer", "Silence"}));
    for (const char* gone : {"Zorvane.saving", ".Remote.dat.zvtmp-Kill01",
                             ".Remote.dat.zvtmp-Kill01.old", ".Zorvane.bin.zvtmp-Kill02.old"})
        EXPECT_FALSE(fs::exists(File(gone))) << gone;
}

// A folder someone else prepared, with a marker that names a file of the user's as the target,
// a file of theirs as its new contents and a third file of the user's as the old copy: nothing
// outside the folder is written or removed, and the data files stay as they are.
TEST_F(EditCommandsTest, APlantedMarkerTouchesNothingOutsideTheFolder) {
    CopyDemo();
    TempFolder home;
    const fs::path keys = home.Path() / "authorized_keys", precious = home.Path() / "precious.txt";
    std::ofstream(keys) << "ssh-ed25519 mine";
    std::ofstream(precious) << "mine";
    Write("payload", "ssh-ed25519 theirs");
    const std::string before = Read("Remote.dat");
    Write("Zorvane.saving", "Zorvane save 1\n" + keys.string() + '\0' + File("payload").string() +
                                '\0' + precious.string() + '\0');
    ProgramRun run = Cli({"keys"});
    EXPECT_NE(run.err.find("cannot be used"), std::string::npos) << run.err;
    EXPECT_EQ(ReadWholeFile(keys), "ssh-ed25519 mine");
    EXPECT_EQ(ReadWholeFile(precious), "mine");
    EXPECT_EQ(Read("payload"), "ssh-ed25519 theirs");
    EXPECT_EQ(Read("Remote.dat"), before);
}

// A header count smaller than the records that follow: the file is not read cleanly, so it is
// never replaced by a command that would drop the records behind the count.
TEST_F(EditCommandsTest, ACommandFileWithRecordsBeyondItsCountIsNotReplaced) {
    CopyDemo();
    std::string commands = Read("Zorvane.bin");
    // Byte 4 follows the first 32-bit header number and is the low byte of the count. Lowering it
    // by one hides the last record while its bytes stay in the file.
    commands[4] = static_cast<char>(commands[4] - 1);  // the record count, little-endian
    Write("Zorvane.bin", commands);
    ProgramRun shown = Cli({"commands"});
    EXPECT_NE(shown.err.find("Unable to load Zorvane.bin, file is corrupted! "), std::string::npos);
    // Group #0 exists, so the incomplete reading is the only reason to refuse.
    ProgramRun select = Cli({"group", "select", "#0"});
    EXPECT_EQ(select.exitCode, 1);
    EXPECT_NE(select.err.find("Zorvane.bin left alone: it was read only in part"),
              std::string::npos)
        << select.err;
    EXPECT_EQ(Read("Zorvane.bin"), commands);
}

// A command that waits for the installation's lock says so after a second, and Ctrl+C ends the
// wait with 130 and no change.
TEST_F(EditCommandsTest, WaitingForTheLockSaysSoAndStopsOnInterrupt) {
    CopyDemo();
    Presses({0x40}, "press.rec");
    const std::string keys = Read("Remote.dat");
    // A flock lock belongs to the opened file, not to the process. The forked child inherits this
    // descriptor, but learn opens the lock file anew and therefore still has to wait.
    int lock = open(File("Zorvane.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);  // another Zorvane holds it

    const fs::path err = File("learn.err");
    // Cli returns only when the program has ended, while this test must read its messages and
    // signal it during the wait, so the child is started by hand.
    pid_t learn = fork();
    if (learn == 0) {
        // The child leaves with _exit on failure, which skips destructors and exit handlers;
        // otherwise it could remove the parent's temporary folder or go on running tests.
        if (chdir(folder_.Path().c_str()) != 0)
            _exit(127);
        int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Errors go to a file instead of a pipe, so the parent can reread the whole text while
        // learn is still waiting.
        dup2(errFd, 2);
        execl(ZORVANE_CLI, ZORVANE_CLI, "learn", "Extra", "--replay", "press.rec", "--fast",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    bool told = false;
    // Up to 500 checks 20 ms apart allow about 10 seconds for a notice due after one, and the loop
    // stops as soon as it appears.
    for (int i = 0; i < 500 && !told; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        told = ReadWholeFile(err).find("waiting for " + File("Zorvane.lock").string() +
                                       " (held by another Zorvane)") != std::string::npos;
    }
    EXPECT_TRUE(told) << ReadWholeFile(err);
    kill(learn, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(learn, &status, 0), learn);
    // The command must end by itself with 130, the shell's customary 128 + 2 for SIGINT. Being
    // killed by the signal would make WIFEXITED false.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(Read("Remote.dat"), keys);
    // The lock is kept until learn has ended, so learn could not have obtained it and written the
    // key.
    close(lock);
}

// A burst longer than recognition compares is cut to 5000 durations, and the key file written
// reads back.
TEST_F(EditCommandsTest, ALongBurstIsCutToTheRecognitionWindow) {
    std::string burst = "space 100000\n";
    // The 6000 durations run from 500 to 506 and alternate from a pulse: "pulse 500", "space 501",
    // and at i = 7 "space 500". None is long enough to split the burst, and the leading space is
    // not counted.
    for (int i = 0; i < 6000; ++i)
        burst += (i % 2 ? "space " : "pulse ") + std::to_string(500 + i % 7) + "\n";
    Write("burst.rec", burst);
    ProgramRun learned = Cli({"learn", "Long", "--replay", "burst.rec", "--fast"});
    ASSERT_EQ(learned.exitCode, 0) << learned.err;
    EXPECT_EQ(learned.out, "learned key 0 \"Long\" with 5000 durations\n");
    EXPECT_EQ(learned.err,
              "The burst held 6000 durations; \"Long\" keeps the first 5000, as many as "
              "recognition compares.\n");
    ProgramRun keys = Cli({"keys"});
    EXPECT_EQ(keys.exitCode, 0) << keys.err;
    EXPECT_NE(keys.out.find("5000"), std::string::npos) << keys.out;
}

// The demo installation is made by make-demo, byte for byte.
TEST_F(EditCommandsTest, MakeDemoWritesTheDemoFiles) {
    ProgramRun made = RunProgram({MAKE_DEMO}, folder_.Path());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The generator and the stored demo files have to change together: a difference of one byte in
    // any of the three fails here.
    for (const char* name : {"Zorvane.ini", "Remote.dat", "Zorvane.bin"})
        EXPECT_EQ(Read(name), ReadWholeFile(fs::path(DEMO_FOLDER) / name)) << name;
}

// File arguments name files from the folder the command started in, also with --data-dir.
TEST_F(EditCommandsTest, FileArgumentsAreFromTheStartFolderWithDataDir) {
    fs::create_directory(File("installation"));
    Write("remote.conf",
          "begin remote\n  name amp\n  bits 16\n  flags SPACE_ENC|CONST_LENGTH\n  eps 30\n"
          "  aeps 100\n  header 9000 4500\n  one 560 1690\n  zero 560 560\n  ptrail 560\n"
          "  pre_data_bits 16\n  pre_data 0x20DF\n  gap 108000\n  begin codes\n"
          "    POWER 0x10EF\n  end codes\nend remote\n");
    // remote.conf lies in the start folder and not in "installation", so it is found only if
    // --data-dir leaves file arguments alone. Remote.dat, on the other hand, must appear inside
    // the data folder.
    ProgramRun imported = Cli({"--data-dir", "installation", "import", "remote.conf"});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_NE(Read("installation/Remote.dat").find("KEY_NAME POWER"), std::string::npos);

    Presses({0x10}, "press.rec");
    ProgramRun learned =
        Cli({"--data-dir", "installation", "learn", "Play", "--replay", "press.rec", "--fast"});
    EXPECT_EQ(learned.exitCode, 0) << learned.err;
    // The key file is named from the start folder as well; taken from the data folder, the path
    // would be installation/installation/Remote.dat. The two keys are the imported POWER and the
    // learned Play.
    ProgramRun keys = Cli({"--data-dir", "installation", "keys", "installation/Remote.dat"});
    EXPECT_EQ(keys.exitCode, 0) << keys.err;
    EXPECT_NE(keys.out.find("2 keys in"), std::string::npos) << keys.out;
}

// --launch takes a command line; a program that is not there is refused at once, as a press
// would say it, and nothing is saved.
TEST_F(EditCommandsTest, LaunchTakesACommandLineWhoseProgramMustBeThere) {
    CopyDemo();
    const std::string before = Read("Zorvane.bin");
    const struct {
        const char* text;
        const char* message;
    } refused[] = {
        {"no-such-program +5%", "\"no-such-program +5%\" file not found.\n"},
        {"/no/such/program --help", "\"/no/such/program --help\" path not found.\n"},
        {"echo \"open", "\"echo \"open\" has a double quote that is not closed.\n"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.text);
        ProgramRun run =
            Cli({"entry", "add", "Media", "PlayPause", "Play", "--launch", r.text, "--replace"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        EXPECT_EQ(Read("Zorvane.bin"), before);
    }
    ProgramRun added = Cli({"entry", "add", "Media", "PlayPause", "Play", "--launch",
                            "echo \"hello  world\" 5%", "--replace"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    Presses({0x10}, "play.rec");
    ProgramRun run = Cli({"run", "--replay", "play.rec", "--fast", "--dry-run"});
    EXPECT_NE(run.out.find("launch echo \"hello  world\" 5%\n"), std::string::npos) << run.out;
}

// Entries that select a group: each press changes the active group once, says so on standard
// error, and Zorvane.bin holds top-window entries without keys that Windows runs as nothing.
TEST_F(EditCommandsTest, GroupActionsSelectTheGroupPressByPress) {
    CopyDemo();  // Media: Play PlayPause, Mute Silence; Slides: Play NextSlide
    const std::vector<Texts> setup = {
        {"entry", "add", "Media", "Silence", "Mute", "--replace", "--select-group", "Slides"},
        {"entry", "add", "Slides", "Back", "Mute", "--select-group", "next"},
        {"entry", "add", "Slides", "Before", "VolumeDown", "--select-group", "previous"},
    };
    for (const Texts& arguments : setup) {
        ProgramRun run = Cli(arguments);
        ASSERT_EQ(run.exitCode, 0) << arguments[3] << ": " << run.err;
    }
    EXPECT_EQ(Read("Zorvane.extra"),
              "# Zorvane.extra: what Zorvane.bin, Remote.dat and Zorvane.ini cannot hold (see "
              "zorvane(1),\n# FILES). Zorvane rewrites it with Zorvane.bin; edit it while "
              "Zorvane is not running.\n\n[group \"Media\"]\nentry \"Silence\" = select group "
              "\"Slides\"\n\n[group \"Slides\"]\nentry \"Before\" = select previous group\n"
              "entry \"Back\" = select next group\n");
    // Play in Media, Mute (to Slides), Play in Slides, Mute (next: round to Media), Play, Mute,
    // VolumeDown (previous: Media).
    Presses({0x10, 0x13, 0x10, 0x13, 0x10, 0x13, 0x12}, "presses.rec");
    ProgramRun run = Cli({"run", "--replay", "presses.rec", "--fast", "--dry-run"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Texts lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);)
        if (line.find('\t') != std::string::npos)
            lines.push_back(line);
    EXPECT_EQ(lines, (Texts{"PlayPause\tPlay\tMedia\tPlay/Pause\t\tTOP Window",
                            "Silence\tMute\tSlides\tSelect group \"Slides\"\t\t",
                            "NextSlide\tPlay\tSlides\tPage Down\t\tTOP Window",
                            "Back\tMute\tMedia\tSelect next group\t\t",
                            "PlayPause\tPlay\tMedia\tPlay/Pause\t\tTOP Window",
                            "Silence\tMute\tSlides\tSelect group \"Slides\"\t\t",
                            "Before\tVolumeDown\tMedia\tSelect previous group\t\t"}))
        << run.out;
    EXPECT_EQ(run.err, "Group: Slides\nGroup: Media\nGroup: Slides\nGroup: Media\n");

    // Without Zorvane.extra (a folder as Windows sees it) the entries are there and do nothing.
    fs::remove(File("Zorvane.extra"));
    ProgramRun plain = Cli({"run", "--replay", "presses.rec", "--fast", "--dry-run"});
    EXPECT_EQ(plain.err, "");
    EXPECT_NE(plain.out.find("Silence\tMute\tMedia\t\t\tTOP Window\n"), std::string::npos)
        << plain.out;
}

// --select-group names a group there is (or the entry's own), and goes alone.
TEST_F(EditCommandsTest, AGroupActionNamesAGroupThereIs) {
    CopyDemo();
    const std::string before = Read("Zorvane.bin");
    ProgramRun nowhere = Cli({"entry", "add", "Slides", "Go", "Mute", "--select-group", "Desk"});
    EXPECT_EQ(nowhere.exitCode, 1);
    EXPECT_EQ(nowhere.err,
              "zorvane-cli: --select-group: no group named \"Desk\"; the groups are Media, "
              "Slides\n");
    ProgramRun both =
        Cli({"entry", "add", "Slides", "Go", "Mute", "--select-group", "next", "--keys", "a"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_EQ(Read("Zorvane.bin"), before);
    EXPECT_FALSE(fs::exists(File("Zorvane.extra")));

    ProgramRun own = Cli({"entry", "add", "Desk", "Home", "Mute", "--select-group", "Desk"});
    ASSERT_EQ(own.exitCode, 0) << own.err;
    ProgramRun byIndex = Cli({"entry", "add", "Desk", "Show", "Play", "--select-group", "#1"});
    ASSERT_EQ(byIndex.exitCode, 0) << byIndex.err;
    ProgramRun listed = Cli({"commands"});
    EXPECT_NE(listed.out.find("groupAction         \"Select group \\\"Desk\\\"\""),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("groupAction         \"Select group \\\"Slides\\\"\""),
              std::string::npos);
}

// While a window has the folder open (it holds the lock on the recovery claim), each change says
// the window takes it in; a window gone leaves only the file, and nothing is said.
TEST_F(EditCommandsTest, AChangeSaysWhenAWindowHasTheFolderOpen) {
    CopyDemo();
    const std::string note =
        "zorvane-cli: a Zorvane window has this folder open; the window will take this change in\n";
    const std::string claim = (folder_.Path() / "Zorvane.recovery.lock").string();
    const int window = open(claim.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(window, 0);
    ASSERT_EQ(flock(window, LOCK_EX | LOCK_NB), 0);
    ProgramRun deleted = Cli({"entry", "delete", "Media", "Silence"});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err;
    EXPECT_EQ(deleted.err, note);
    EXPECT_EQ(Cli({"keys"}).err, "");  // changes nothing
    close(window);
    ProgramRun selected = Cli({"group", "select", "Slides"});
    EXPECT_EQ(selected.exitCode, 0) << selected.err;
    EXPECT_EQ(selected.err, "");
}
