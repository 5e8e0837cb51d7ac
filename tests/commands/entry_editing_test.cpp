#include "commands/entry_editing.h"

#include <gtest/gtest.h>

#include "commands/command_entry.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "commands/recording_views.h"
#include "core/message_host.h"
#include "keys/key_library.h"
#include "support/recording_host.h"

using Texts = std::vector<std::string>;

namespace {

class EntryEditingTest : public testing::Test {
  protected:
    EntryEditingTest() {
        SetCommandTableViews(&views);
        Keys(3);
    }
    // The views are unregistered here because they are a member: this body runs while they still
    // exist, and afterwards the global pointer would refer to a destroyed object.
    ~EntryEditingTest() override { SetCommandTableViews(nullptr); }

    // Tops the library up to the given count and never removes keys. Names follow the index, so
    // key 2 is K2; the loop ends because AppendKey raises g_nKeyCount.
    static void Keys(int count) {
        while (g_nKeyCount < count) {
            std::vector<std::uint32_t> durations{1000u + g_nKeyCount, 500};
            AppendKey("K" + std::to_string(g_nKeyCount), durations);
        }
    }
    // What the page holds after typing a group, an entry, choosing a key and pressing Ctrl + S.
    static EntryRequest Request(const std::string& group, const std::string& entry, int key) {
        EntryRequest request;
        request.groupName = group;
        request.entryName = entry;
        request.key = key;
        request.commandText = "Ctrl + S";
        request.keyCodes = {17, 83, 0, 0, 0};
        return request;
    }
    // Takes the texts out of the recorder, so each call returns only what has been reported since
    // the previous one.
    Texts Messages() { return host.messages.TakeTexts(); }

    HostFixture host;
    RecordingViews views;
};

}  // namespace

TEST_F(EntryEditingTest, EachCheckInItsOrderChangesNothing) {
    // With 101 keys, index 100 is a real key but has no slot, as slots end at 99. Index 101 isn't
    // a key at all, so the two get different messages.
    Keys(101);
    EntryRequest launch = Request("TV", "Play", 0);
    launch.action = EntryAction::LaunchApplication;
    EntryRequest target = Request("TV", "Play", 0);
    target.action = EntryAction::TargetWindow;
    target.target.matchByClass = true;  // a box ticked, but no class or title
    EntryRequest noCommand = Request("TV", "Play", 0);
    noCommand.commandText.clear();
    // Some requests are wrong in more than one way, which fixes the order of the checks: in the
    // second, the blank entry name is reported before the missing key.
    const struct {
        EntryRequest request;
        std::string message;
    } cases[] = {
        {Request("   ", "Play", 0), "Error : Group Name Empty! "},
        {Request(" TV ", "  ", -1), "Error : Entry Name Empty ! "},
        {Request("TV", "Play", -1), "Error : No Key Selected!"},
        {Request("TV", "Play", 101), "Error : No Key Selected!"},
        {Request("TV", "Play", 100), "MAX 100 Keys supported"},
        {noCommand, " Error : Command Empty!"},
        {launch, "Error : No Application Specified To Launch!"},
        {target,
         "No window settings are specified for \"Specific window\" option, please click "
         "settings-button to set title/class."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(AddEntry(c.request, g_keyNames));
        EXPECT_EQ(Messages(), Texts{c.message});
    }
    // The loop has already taken its messages, so one request is repeated to look at the icon.
    EXPECT_FALSE(AddEntry(target, g_keyNames));
    EXPECT_EQ(host.messages.Icons(), std::vector<MessageIcon>{MessageIcon::Error});
    EXPECT_TRUE(views.lines.empty());
    EXPECT_EQ(g_commandTable[0][0], CommandEntry{});
    EXPECT_EQ(g_bModified, 0);
}

TEST_F(EntryEditingTest, EntriesFindTheirGroupByItsExactName) {
    // The result is the row of the group, so 0 means success; only a refused request converts to
    // false. Surrounding spaces are trimmed before names are compared or stored.
    EXPECT_EQ(AddEntry(Request("  TV ", " Save ", 1), g_keyNames), 0);
    EXPECT_EQ(AddEntry(Request("TV", "Open", 2), g_keyNames), 0);
    EXPECT_EQ(AddEntry(Request("tv", "Save", 1), g_keyNames),
              1);  // another group; the same name is fine
    // A new group is appended together with its first entry, while an entry for an existing group
    // first brings that group into view and then names its row. That is why Open is reported
    // differently from Save.
    EXPECT_EQ(views.lines, (Texts{"group TV", "entry Save", "show group 0", "entry 0 Open",
                                  "group tv", "entry Save"}));
    EXPECT_TRUE(Messages().empty());
    const CommandEntry& saved = g_commandTable[0][1];
    EXPECT_EQ(saved.groupName, "TV");
    EXPECT_EQ(saved.entryName, "Save");
    EXPECT_EQ(saved.keyName, "K1");
    EXPECT_EQ(saved.commandText, "Ctrl + S");
    EXPECT_EQ(saved.keyCodes, (std::array<std::uint32_t, 5>{17, 83, 0, 0, 0}));
    EXPECT_EQ(saved.commandInUse, 1u);
    EXPECT_EQ(g_bModified, 1);

    views.lines.clear();
    // Key 0 is still free in TV, so only the repeated name can cause this refusal. In the next
    // request the name is new and the slot of key 2 is taken.
    EXPECT_FALSE(AddEntry(Request("TV", "Save", 0), g_keyNames));
    EXPECT_FALSE(AddEntry(Request("TV", "Other", 2), g_keyNames));  // K2 has Open in TV
    EXPECT_EQ(Messages(), (Texts{"Entry \"Save\" already exists in group \"TV\"",
                                 "Key \"K2\" already associated with TV->Open"}));
    EXPECT_TRUE(views.lines.empty());
}

TEST_F(EntryEditingTest, ThirtyGroupsAtMost) {
    for (int group = 0; group < kGroupCount; ++group)
        ASSERT_EQ(AddEntry(Request("G" + std::to_string(group), "E", 0), g_keyNames), group);
    EXPECT_FALSE(AddEntry(Request("G30", "E", 0), g_keyNames));
    EXPECT_EQ(Messages(), Texts{"MAX 30 Groups supported"});
    // A full table still accepts entries for groups it already has.
    EXPECT_EQ(AddEntry(Request("G29", "F", 1), g_keyNames), 29);
}

TEST_F(EntryEditingTest, EachActionStoresOnlyItsFields) {
    // Written straight into the table, as a mapping made on its own would leave it. The group name
    // in a slot with only a port byte is enough for AddEntry to find TV in row 0.
    g_commandTable[0][2].groupName = "TV";  // a port byte is already there
    g_commandTable[0][2].keyName = "K2";
    g_commandTable[0][2].portData = 0x5A;
    g_commandTable[0][2].portInUse = 1;

    EntryRequest launch = Request("TV", "Run", 2);
    launch.action = EntryAction::LaunchApplication;
    launch.applicationPath = "/usr/bin/xterm";
    launch.target = {"XTerm", "shell", true, true};  // kept by the page, not used here
    launch.repeatDelay = true;
    ASSERT_EQ(AddEntry(launch, g_keyNames), 0);
    const CommandEntry& run = g_commandTable[0][2];
    EXPECT_EQ(run.actionKind, LaunchApplication);
    EXPECT_EQ(run.applicationPath, "/usr/bin/xterm");
    // The request still carries "Ctrl + S" and its codes, but a launch stores neither.
    EXPECT_EQ(run.commandText, "");
    EXPECT_EQ(run.keyCodes, (std::array<std::uint32_t, 5>{}));
    EXPECT_EQ(run.targetClass + run.targetTitle, "");
    EXPECT_EQ(run.repeatDelayEnabled, 1u);
    EXPECT_EQ(run.portData, 0x5A);
    EXPECT_EQ(run.portInUse, 1u);
    // The held Shift of "Allow To Enter System Key" is the window's to let go (Configure's Add).
    EXPECT_EQ(host.actions.Log(), Texts{});

    EntryRequest target = Request("TV", "Type", 1);
    target.action = EntryAction::TargetWindow;
    target.target = {"", "Editor", false, true};
    ASSERT_EQ(AddEntry(target, g_keyNames), 0);
    const CommandEntry& typed = g_commandTable[0][1];
    EXPECT_EQ(typed.actionKind, SpecificWindow);
    EXPECT_EQ(typed.targetTitle, "Editor");
    EXPECT_EQ(typed.matchByTitle, 1u);
    EXPECT_EQ(typed.matchByClass, 0u);
    // Unlike a launch, a target window keeps the key combination, and only the ticked box sets its
    // match flag.
    EXPECT_EQ(typed.commandText, "Ctrl + S");
}

TEST_F(EntryEditingTest, DeleteActsOnTheEntryShownOnly) {
    ASSERT_EQ(AddEntry(Request("TV", "Save", 0), g_keyNames), 0);
    ASSERT_EQ(AddEntry(Request("TV", "Open", 1), g_keyNames), 0);
    views.lines.clear();
    const ShownEntry save{0, 0, "Save"};
    EXPECT_FALSE(DeleteEntry("Open", save));                      // another item than the one shown
    EXPECT_FALSE(DeleteEntry("Save", std::nullopt));              // nothing shown yet
    EXPECT_FALSE(DeleteEntry("Save", ShownEntry{0, 1, "Save"}));  // no longer in that slot
    EXPECT_EQ(Messages(), Texts(3, "Error : No Entry selected "));
    EXPECT_TRUE(views.lines.empty());

    // Adding the entries raised the flag, so it is lowered to show that deleting raises it again.
    g_bModified = 0;
    EXPECT_TRUE(DeleteEntry("Save", save));
    EXPECT_EQ(g_commandTable[0][0], CommandEntry{});
    // Open still belongs to TV, so no group is removed.
    EXPECT_EQ(views.lines, Texts{"remove entry 0 Save"});
    EXPECT_EQ(g_bModified, 1);
}

TEST_F(EntryEditingTest, TheLastEntryTakesItsGroupUnlessAPortByteStays) {
    ASSERT_EQ(AddEntry(Request("A", "a", 0), g_keyNames), 0);
    ASSERT_EQ(AddEntry(Request("B", "b", 1), g_keyNames), 1);
    g_commandTable[1][1].portData = 7;
    g_commandTable[1][1].portInUse = 1;
    ASSERT_EQ(AddEntry(Request("C", "c", 2), g_keyNames), 2);
    g_nActiveGroup = 2;
    views.lines.clear();

    // The slot loses its command but keeps group name, key name and data, since the mapping still
    // needs them.
    EXPECT_TRUE(DeleteEntry("b", ShownEntry{1, 1, "b"}));  // B keeps its byte and stays
    EXPECT_EQ(views.lines, Texts{"remove entry 1 b"});
    EXPECT_EQ(g_commandTable[1][1].groupName, "B");
    EXPECT_EQ(g_commandTable[1][1].keyName, "K1");
    EXPECT_EQ(g_commandTable[1][1].portData, 7);

    g_commandTable[1][1].portInUse = 0;  // as the port page's Delete leaves it
    EXPECT_TRUE(DeleteEntry("a", ShownEntry{0, 0, "a"}));
    // Deleting a leaves rows 0 and 1 both empty, and both go. The higher row goes first, so the
    // number of the lower one still holds. The active group moves along from 2 to 1 to 0, and C
    // keeps slot 2 in its new row.
    EXPECT_EQ(views.lines, (Texts{"remove entry 1 b", "remove entry 0 a", "remove group 1",
                                  "show group 1", "remove group 0", "show group 0"}));
    EXPECT_EQ(g_nActiveGroup, 0);  // still C
    EXPECT_EQ(g_commandTable[0][2].entryName, "c");
}

// Removing B must move C from row 2 to row 1 before the save. All groups use slots 0 and 1, so a
// command left in the wrong row would show up under another group's name.
TEST_F(EntryEditingTest, RemovingTheMiddleGroupKeepsEveryCommandInItsGroupAfterAReload) {
    for (const char* group : {"A", "B", "C"})
        for (int k = 0; k < 2; ++k)
            ASSERT_TRUE(AddEntry(Request(group, group + std::to_string(k), k), g_keyNames));
    g_nActiveGroup = 2;
    ASSERT_TRUE(DeleteEntry("B0", ShownEntry{1, 0, "B0"}));
    ASSERT_TRUE(DeleteEntry("B1", ShownEntry{1, 1, "B1"}));
    const std::string bytes = SerializeCommandTable();

    CreateCommandTable();
    // A separate recorder, so the lines from adding and deleting don't mix with those of the
    // reload.
    RecordingViews reloaded;
    ASSERT_EQ(LoadCommandTable(bytes, &reloaded), CommandFileLoad::Loaded);
    EXPECT_EQ(reloaded.lines,
              (Texts{"group A", "entry A0", "entry A1", "group C", "entry C0", "entry C1"}));
    EXPECT_EQ(g_nActiveGroup, 1);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(g_commandTable[0][k].entryName, "A" + std::to_string(k));
        EXPECT_EQ(g_commandTable[1][k].entryName, "C" + std::to_string(k));
        EXPECT_EQ(g_commandTable[1][k].groupName, "C");
    }
}

TEST_F(EntryEditingTest, AMatcherTickedWithoutItsTextIsRefused) {
    const struct {
        TargetWindowValues target;
        std::string message;
    } cases[] = {
        {{"", "Editor", true, true},
         "ERROR : \"Match By Class\" is ticked, but the class is empty"},
        {{"gedit", "", false, true},
         "ERROR : \"Match By Title\" is ticked, but the title is empty"},
    };
    for (const auto& c : cases) {
        EntryRequest target = Request("TV", "Type", 0);
        target.action = EntryAction::TargetWindow;
        target.target = c.target;
        EXPECT_FALSE(AddEntry(target, g_keyNames));
        EXPECT_EQ(Messages(), Texts{c.message});
        EntryRequest launch = target;  // the values a launch entry carries are not used
        launch.action = EntryAction::LaunchApplication;
        launch.applicationPath = "/usr/bin/env";
        EXPECT_TRUE(AddEntry(launch, g_keyNames, ExistingEntry::Replace));
    }
    EXPECT_EQ(TargetWindowProblem({"gedit", "", true, false}), "");
}

TEST_F(EntryEditingTest, AnEntryOfTheSameNameIsReplacedOnlyWhenAllowed) {
    ASSERT_EQ(AddEntry(Request("TV", "Save", 0), g_keyNames), 0);
    ASSERT_EQ(AddEntry(Request("TV", "Open", 1), g_keyNames), 0);
    g_commandTable[0][0].portData = 9;  // a port byte on Save's key stays with the key
    g_commandTable[0][0].portInUse = 1;
    views.lines.clear();
    const CommandEntry before = g_commandTable[0][0];
    EntryRequest changed = Request("TV", "Save", 0);
    changed.commandText = "Ctrl + W";
    changed.keyCodes = {17, 87, 0, 0, 0};

    g_bModified = 0;
    host.messages.ScriptAnswers({MessageAnswer::No});
    EXPECT_FALSE(AddEntry(changed, g_keyNames, ExistingEntry::AskFirst));
    EXPECT_EQ(Messages(), Texts{"Replace entry \"Save\"?"});
    EXPECT_EQ(g_commandTable[0][0], before);
    EXPECT_EQ(g_bModified, 0);

    host.messages.ScriptAnswers({MessageAnswer::Yes});
    EXPECT_EQ(AddEntry(changed, g_keyNames, ExistingEntry::AskFirst), 0);
    EXPECT_EQ(Messages(), Texts{"Replace entry \"Save\"?"});
    EXPECT_EQ(g_commandTable[0][0].commandText, "Ctrl + W");
    EXPECT_EQ(g_commandTable[0][0].portData, 9);
    EXPECT_EQ(g_bModified, 1);

    // To another key: the old slot keeps only its port byte; a key of another entry is refused.
    EXPECT_FALSE(AddEntry(Request("TV", "Save", 1), g_keyNames, ExistingEntry::Replace));
    EXPECT_EQ(Messages(), Texts{"Key \"K1\" already associated with TV->Open"});
    EXPECT_EQ(AddEntry(Request("TV", "Save", 2), g_keyNames, ExistingEntry::Replace), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(g_commandTable[0][0].commandInUse, 0u);
    EXPECT_EQ(g_commandTable[0][0].entryName, "");
    EXPECT_EQ(g_commandTable[0][0].keyName, "K0");
    EXPECT_EQ(g_commandTable[0][0].portData, 9);
    EXPECT_EQ(g_commandTable[0][2].entryName, "Save");
    EXPECT_EQ(g_commandTable[0][2].keyName, "K2");
    EXPECT_TRUE(views.lines.empty());  // the entry keeps its item
}

TEST_F(EntryEditingTest, DeleteAsksFirstAndSaysWhenTheGroupGoes) {
    ASSERT_EQ(AddEntry(Request("A", "a1", 0), g_keyNames), 0);
    ASSERT_EQ(AddEntry(Request("A", "a2", 1), g_keyNames), 0);
    ASSERT_EQ(AddEntry(Request("B", "b", 0), g_keyNames), 1);
    ASSERT_EQ(AddEntry(Request("C", "c", 0), g_keyNames), 2);
    g_commandTable[2][1].portInUse = 1;
    g_commandTable[2][1].groupName = "C";
    views.lines.clear();
    const struct {
        ShownEntry shown;
        std::string question;
    } cases[] = {
        {{0, 0, "a1"}, "Delete entry \"a1\"?"},
        {{1, 0, "b"}, "Delete entry \"b\"? Group \"B\" has no other entry and goes with it."},
        {{2, 0, "c"}, "Delete entry \"c\"?"},  // C keeps its port byte
    };
    for (const auto& c : cases) {
        host.messages.ScriptAnswers({MessageAnswer::No});
        EXPECT_FALSE(DeleteEntry(c.shown.entryName, c.shown, true));
        EXPECT_EQ(Messages(), Texts{c.question});
    }
    EXPECT_TRUE(views.lines.empty());
    EXPECT_EQ(g_commandTable[1][0].entryName, "b");

    host.messages.ScriptAnswers({MessageAnswer::Yes});
    EXPECT_TRUE(DeleteEntry("b", ShownEntry{1, 0, "b"}, true));
    EXPECT_EQ(Messages(), Texts{cases[1].question});
    EXPECT_EQ(views.lines, (Texts{"remove entry 1 b", "remove group 1"}));
}
