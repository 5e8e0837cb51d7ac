// Joining another program's changes of the data files with the program's own: the three-way
// comparison of keys and slots, by name, and of the group windows and the lircd socket setting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/data_file_merge.h"

namespace {

// A slot given by names: the group, the key whose slot it is, and the entry ("" for a slot that
// carries only a port mapping).
struct Slot {
    // The group and key are plain names here; Version turns them into the positions that records
    // and the expected results use.
    std::string group;
    std::string key;
    std::string entry;
    // Slots that leave out the command all get this one, so two versions of a slot compare equal
    // unless a case gives a fourth value, as kOursChanged does with "Space".
    std::string command = "Ctrl+S";
};

// The durations depend on nothing but the length of the name, so a key has the same durations in
// every version built from it: the third value is 564 for "Play" and 566 for "CliKey". A
// difference in durations has to be made by hand, as the test of a key learned on both sides does.
std::vector<std::uint32_t> DurationsOf(const std::string& name) {
    return {9000, 4500, static_cast<std::uint32_t>(560 + name.size()), 1690};
}

CommandEntry EntryOf(const Slot& slot) {
    CommandEntry entry;
    entry.groupName = slot.group;
    entry.keyName = slot.key;
    entry.entryName = slot.entry;
    entry.commandText = slot.command;
    // Exactly one of the two flags is set: a named entry is a command in use, an empty name leaves
    // the slot to its port mapping.
    entry.commandInUse = slot.entry.empty() ? 0 : 1;
    entry.portInUse = slot.entry.empty() ? 1 : 0;
    return entry;
}

// Groups at positions in the order they first appear; each slot at its key's index.
DataSnapshot Version(const std::vector<std::string>& keys, const std::vector<Slot>& slots) {
    DataSnapshot version;
    for (const std::string& key : keys)
        version.keys.push_back({key, DurationsOf(key)});
    for (const Slot& slot : slots) {
        // A search that finds no match ends one past the last group, which is the position the
        // push_back below then gives the new group. With "Media" at 0, the first slot in "Slides"
        // makes it group 1.
        int group = 0;
        while (group < static_cast<int>(version.groups.size()) &&
               version.groups[static_cast<std::size_t>(group)] != slot.group)
            ++group;
        if (group == static_cast<int>(version.groups.size()))
            version.groups.push_back(slot.group);
        // The key's index is the slot number, so the order of keys decides where an entry lies.
        // The search stops at nothing but a match: a slot's key must be one of keys.
        int k = 0;
        while (keys[static_cast<std::size_t>(k)] != slot.key)
            ++k;
        version.records.push_back({group, k, EntryOf(slot)});
    }
    return version;
}

// Both lists stand above kBase and kOursChanged, which are built from them: globals of one source
// file are initialized from top to bottom.
const std::vector<std::string> kKeys = {"Play", "Stop", "VolUp"};
const std::vector<Slot> kSlots = {{"Media", "Play", "PlayIt"}, {"Media", "Stop", "StopIt"}};

struct Case {
    const char* what;
    DataSnapshot ours;
    DataSnapshot theirs;
    DataMerge::Outcome outcome;
    std::vector<std::string> keysToAppend;
    std::vector<std::string> groupsToAppend;
    std::vector<std::pair<int, int>> slotsToFill;  // group, slot among ours
    const char* conflict = "";                     // a part of the reason
};

// The common starting point of both sides, given as the first argument of each merge in these
// tests.
const DataSnapshot kBase = Version(kKeys, kSlots);
// Ours has one change to keep, the command of "PlayIt" in slot 0 of "Media". Slot 2, that of
// "VolUp", stays free for theirs to fill.
const DataSnapshot kOursChanged =
    Version(kKeys, {{"Media", "Play", "PlayIt", "Space"}, {"Media", "Stop", "StopIt"}});

std::vector<Case> Cases() {
    using Outcome = DataMerge::Outcome;
    // The new key goes to the end, at index 3, so the indices of the three older keys hold.
    std::vector<std::string> keysPlusCli = kKeys;
    keysPlusCli.push_back("CliKey");
    // "VolUp" has index 2 in kKeys and "Media" is group 0, hence the expected slot {0, 2}.
    std::vector<Slot> slotsPlusVolUp = kSlots;
    slotsPlusVolUp.push_back({"Media", "VolUp", "Louder"});
    // "Slides" is the second group to appear, so its slot is expected as {1, 2}, with the group
    // itself to be appended first.
    std::vector<Slot> slotsPlusNewGroup = kSlots;
    slotsPlusNewGroup.push_back({"Slides", "VolUp", "Next"});
    // In theirs this entry lies in slot 3. Where "Stop" is deleted here, ours has two keys,
    // "CliKey" is appended as index 2, and the expected slot is {0, 2}: positions are those ours
    // has after the append, not those of theirs.
    std::vector<Slot> slotsPlusCli = kSlots;
    slotsPlusCli.push_back({"Media", "CliKey", "FromCli"});
    // Deletions are not treated alike on the two sides. A key deleted here still joins with
    // additions there, while a key deleted there is a conflict, because the slots after it move:
    // "VolUp" goes from 2 to 1. An entry added in the same way on both sides leaves nothing to do.
    return {
        {"the files as read: nothing", kOursChanged, kBase, Outcome::Nothing, {}, {}, {}},
        {"the files as the program holds them: nothing",
         kOursChanged,
         kOursChanged,
         Outcome::Nothing,
         {},
         {},
         {}},
        {"no change here: the files are loaded",
         kBase,
         Version(keysPlusCli, kSlots),
         Outcome::TakeTheirs,
         {},
         {},
         {}},
        {"a key appended there beside an entry changed here",
         kOursChanged,
         Version(keysPlusCli, kSlots),
         Outcome::Join,
         {"CliKey"},
         {},
         {}},
        {"an entry there in a slot empty here",
         kOursChanged,
         Version(kKeys, slotsPlusVolUp),
         Outcome::Join,
         {},
         {},
         {{0, 2}}},
        {"an entry there in a new group",
         kOursChanged,
         Version(kKeys, slotsPlusNewGroup),
         Outcome::Join,
         {},
         {"Slides"},
         {{1, 2}}},
        {"a key learned there with its entry, a key deleted here",
         Version({"Play", "VolUp"}, {kSlots[0]}),
         Version(keysPlusCli, slotsPlusCli),
         Outcome::Join,
         {"CliKey"},
         {},
         {{0, 2}}},
        {"the same entry added here and there",
         Version(kKeys, slotsPlusVolUp),
         Version(kKeys, slotsPlusVolUp),
         Outcome::Nothing,
         {},
         {},
         {}},
        {"a key deleted there moves slots",
         kOursChanged,
         Version({"Play", "VolUp"}, {kSlots[0]}),
         Outcome::Conflict,
         {},
         {},
         {},
         "key \"Stop\" was deleted there"},
        {"an entry changed here and there",
         kOursChanged,
         Version(kKeys, {{"Media", "Play", "PlayIt", "Enter"}, kSlots[1]}),
         Outcome::Conflict,
         {},
         {},
         {},
         "entry \"PlayIt\" in group \"Media\" was changed or deleted there"},
        {"one slot filled here and there",
         Version(kKeys, slotsPlusVolUp),
         Version(kKeys, {kSlots[0], kSlots[1], {"Media", "VolUp", "Louder", "Ctrl+Up"}}),
         Outcome::Conflict,
         {},
         {},
         {},
         "in a slot filled here too"},
        {"one entry name added here and there for other keys",
         Version(kKeys, {kSlots[0], kSlots[1], {"Media", "VolUp", "FromCli"}}),
         Version(keysPlusCli, slotsPlusCli),
         Outcome::Conflict,
         {},
         {},
         {},
         "added there and here, for other keys"},
        {"an entry there for a key deleted here",
         Version({"Play", "Stop"}, kSlots),
         Version(kKeys, slotsPlusVolUp),
         Outcome::Conflict,
         {},
         {},
         {},
         "for a key deleted here"},
    };
}

TEST(DataFileMergeTest, JoinsAdditionsThatTouchNothingOfOursAndNamesEveryConflict) {
    for (const Case& test : Cases()) {
        SCOPED_TRACE(test.what);
        const DataMerge merge = MergeDataFiles(kBase, test.ours, test.theirs);
        EXPECT_EQ(merge.outcome, test.outcome);
        std::vector<std::string> keys;
        for (const KeyInFile& key : merge.keysToAppend)
            keys.push_back(key.name);
        // Rows with the outcome Join are the ones that expect something in these lists; a conflict
        // comes with no partial join.
        EXPECT_EQ(keys, test.keysToAppend);
        EXPECT_EQ(merge.groupsToAppend, test.groupsToAppend);
        std::vector<std::pair<int, int>> slots;
        for (const AddedSlot& added : merge.slotsToFill)
            slots.emplace_back(added.group, added.slot);
        EXPECT_EQ(slots, test.slotsToFill);
        // A row without a reason holds "", which find meets at position 0, so the check passes for
        // it.
        EXPECT_NE(merge.conflict.find(test.conflict), std::string::npos) << merge.conflict;
    }
}

// Works on its own copy, taken by value, so kBase and the other shared versions stay as they are.
// The group must be a position in version.groups.
DataSnapshot WithWindow(DataSnapshot version, int group, const std::string& windowClass) {
    // Version fills no group windows, so the list is first brought to one per group. The other
    // groups get an empty window, which must not count as a change: with "kodi" set for group 1,
    // the expected list holds {1, "kodi"} and nothing for group 0.
    version.groupWindows.resize(version.groups.size());
    version.groupWindows[static_cast<std::size_t>(group)] = {windowClass, ""};
    return version;
}

DataSnapshot WithSocket(DataSnapshot version, const std::string& path) {
    version.lircdSocket = {true, path};
    return version;
}

// Turns a command into a group action while its group, key and name stay. The index follows the
// order in which the slots were given to Version: record 1 of kBase is "StopIt", which is why the
// conflict names that entry.
DataSnapshot WithSelectNext(DataSnapshot version, std::size_t record) {
    version.records[record].entry.commandText.clear();
    version.records[record].entry.groupAction.kind = GroupAction::Kind::Next;
    return version;
}

// Group windows and the lircd socket setting are theirs unless ours changed them otherwise;
// an entry's group action is part of its slot.
TEST(DataFileMergeTest, GroupWindowsAndTheSocketSettingAreTheirsUnlessChangedHereToo) {
    using Outcome = DataMerge::Outcome;
    std::vector<Slot> slotsPlusNewGroup = kSlots;
    slotsPlusNewGroup.push_back({"Slides", "VolUp", "Next"});
    // Ours differs from kBase in the socket setting alone. When a window from theirs joins it, the
    // expected socketPath is empty, so the setting made here is kept.
    const DataSnapshot kOursSocket = WithSocket(kBase, "/run/here");
    // A group's position also counts the groups the join appends: "Slides" is unknown to ours and
    // is expected at 1, after "Media" at 0. The same window set on both sides leaves nothing to
    // do, even with an entry changed here, while a window changed there for a group that ours no
    // longer has is a conflict.
    const struct {
        const char* what;
        DataSnapshot ours;
        DataSnapshot theirs;
        Outcome outcome;
        std::vector<std::pair<int, std::string>> windowsToSet;  // group among ours, class
        // No value means that the merge brings no socket setting to apply.
        std::optional<std::string> socketPath;
        const char* conflict = "";
    } cases[] = {
        {"no change here: the files are loaded",
         kBase,
         WithWindow(kBase, 0, "mpv"),
         Outcome::TakeTheirs,
         {},
         {}},
        {"a window there beside an entry changed here",
         kOursChanged,
         WithWindow(kBase, 0, "mpv"),
         Outcome::Join,
         {{0, "mpv"}},
         {}},
        {"a window there beside the socket changed here",
         kOursSocket,
         WithWindow(kBase, 0, "mpv"),
         Outcome::Join,
         {{0, "mpv"}},
         {}},
        {"the socket there beside an entry changed here",
         kOursChanged,
         WithSocket(kBase, "/run/there"),
         Outcome::Join,
         {},
         "/run/there"},
        {"a new group with its window there",
         kOursChanged,
         WithWindow(Version(kKeys, slotsPlusNewGroup), 1, "kodi"),
         Outcome::Join,
         {{1, "kodi"}},
         {}},
        {"the same window here and there",
         WithWindow(kOursChanged, 0, "mpv"),
         WithWindow(kBase, 0, "mpv"),
         Outcome::Nothing,
         {},
         {}},
        {"a window changed here and there",
         WithWindow(kOursChanged, 0, "vlc"),
         WithWindow(kBase, 0, "mpv"),
         Outcome::Conflict,
         {},
         {},
         "the window group \"Media\" follows was changed here and there"},
        {"the socket changed here and there",
         kOursSocket,
         WithSocket(kBase, "/run/there"),
         Outcome::Conflict,
         {},
         {},
         "the lircd socket setting was changed here and there"},
        {"a window there of a group deleted here",
         Version(kKeys, {}),
         WithWindow(kBase, 0, "mpv"),
         Outcome::Conflict,
         {},
         {},
         "the window group \"Media\" follows was changed there, in a group deleted here"},
        {"a group action there beside an entry changed here",
         kOursChanged,
         WithSelectNext(kBase, 1),
         Outcome::Conflict,
         {},
         {},
         "entry \"StopIt\" in group \"Media\" was changed or deleted there"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const DataMerge merge = MergeDataFiles(kBase, test.ours, test.theirs);
        EXPECT_EQ(merge.outcome, test.outcome);
        std::vector<std::pair<int, std::string>> windows;
        for (const GroupWindowToSet& window : merge.windowsToSet)
            windows.emplace_back(window.group, window.window.windowClass);
        EXPECT_EQ(windows, test.windowsToSet);
        // Reduces the optional setting to an optional path, so that a merge without a socket
        // setting compares equal to a row without a path.
        EXPECT_EQ(merge.lircdSocket ? std::optional(merge.lircdSocket->path) : std::nullopt,
                  test.socketPath);
        EXPECT_NE(merge.conflict.find(test.conflict), std::string::npos) << merge.conflict;
    }
}

TEST(DataFileMergeTest, AKeyLearnedHereAndThereFromOtherPressesConflicts) {
    // "New" is absent from kBase, so both sides count as having added it.
    DataSnapshot ours = Version({"Play", "Stop", "VolUp", "New"}, kSlots);
    // Theirs starts as a copy, so the extra duration at the end of "New" is the sole difference
    // and the conflict can come from nothing else.
    DataSnapshot theirs = ours;
    theirs.keys.back().durations.push_back(560);
    const DataMerge merge = MergeDataFiles(kBase, ours, theirs);
    EXPECT_EQ(merge.outcome, DataMerge::Outcome::Conflict);
    EXPECT_EQ(merge.conflict, "key \"New\" was learned here and there, from different presses");
}

TEST(DataFileMergeTest, TheFilesBytesReadBackAsTheirSnapshot) {
    // The command table and the extra file stay empty at first: an empty table reads as no
    // records, not as an error.
    DataFileBytes bytes;
    bytes.keys = "REMOTE_BEGINS\r\nKEY_NAME Play\r\n9000 4500 560 \r\nREMOTE_ENDS\r\n";
    const std::optional<DataSnapshot> snapshot = SnapshotOfBytes(bytes);
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->keys.size(), 1u);
    EXPECT_EQ(snapshot->keys[0].name, "Play");
    EXPECT_TRUE(snapshot->records.empty());
    bytes.extra = "[lircd socket]\nenabled = yes\npath = \"/run/lircd\"\n";
    EXPECT_EQ(SnapshotOfBytes(bytes)->lircdSocket, (LircdSocketSetting{true, "/run/lircd"}));
    bytes.extra = "[lircd socket]\nenabled = maybe\n";  // nor is a malformed Zorvane.extra
    std::string problem;
    EXPECT_FALSE(SnapshotOfBytes(bytes, &problem));
    // The bad value stands on the second line, after the section heading, and the message gives
    // that number.
    EXPECT_EQ(problem, "Unable to load Zorvane.extra, line 2: enabled is yes or no");
    // Emptied again so that the broken table below is the one thing wrong.
    bytes.extra.clear();
    bytes.table = "broken";  // a corrupted command table is no version to compare
    EXPECT_FALSE(SnapshotOfBytes(bytes));
}

}  // namespace
