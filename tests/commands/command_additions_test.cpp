// Zorvane.extra: what the Windows files cannot hold, read and written by hand and by the program,
// and saved in one transaction with Zorvane.bin.

#include "commands/command_additions_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "capture/program_reset.h"
#include "commands/command_additions.h"
#include "commands/command_file.h"
#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "commands/deferred_views.h"
#include "core/data_file_io.h"
#include "core/file_store.h"
#include "core/files_together.h"
#include "core/host.h"
#include "core/message_host.h"
#include "keys/data_files.h"
#include "recognition/recognition_worker.h"
#include "support/faulty_store.h"
#include "support/folder_contents.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {

// Builds an entry in use on key "K" with no command text. With the default action it is a plain
// entry, which tests compare with or turn into a group action.
CommandEntry Entry(const std::string& group, const std::string& name, GroupAction action = {}) {
    CommandEntry entry;
    entry.groupName = group;
    entry.entryName = name;
    entry.keyName = "K";
    entry.commandInUse = 1;
    entry.groupAction = std::move(action);
    return entry;
}

GroupAction SelectGroup(const std::string& name) {
    return {GroupAction::Kind::Named, name};
}

// Every entry's group action, the windows and the socket setting: what the file holds.
struct Additions {
    // One action for each entry of the table, row by row, so an action that lands on the wrong
    // entry makes two snapshots differ.
    std::vector<GroupAction> actions;
    std::vector<GroupWindow> windows;
    LircdSocketSetting socket;
    bool operator==(const Additions&) const = default;
};

// Copies the values out of the global state, so a snapshot taken before a load or a reset can be
// compared with one taken after it.
Additions AdditionsNow() {
    Additions now;
    for (int group = 0; group < kGroupCount; ++group) {
        now.windows.push_back(GroupWindowOf(group));
        for (const CommandEntry& entry : g_commandTable[group])
            now.actions.push_back(entry.groupAction);
    }
    now.socket = LircdSocket();
    return now;
}

// Group actions are kept in the table's entries and have to be emptied one by one. The entries
// themselves stay, because a load gives actions only to entries the table already has.
void ForgetAdditions() {
    ClearCommandAdditions();
    for (CommandGroup& row : g_commandTable)
        for (CommandEntry& entry : row)
            entry.groupAction = {};
}

class CommandAdditions : public testing::Test {
  protected:
    // Points the program at this test's own folder. Tests that call ResetProgramState set the path
    // again afterwards, before they load or save.
    CommandAdditions() { g_strWorkDir = folder.Path().string(); }
    HostFixture host;
    TempFolder folder;
};

}  // namespace

// Names with every character the file must quote come back byte for byte, and so do two groups
// of one name, told apart by their number.
TEST_F(CommandAdditions, EveryNameComesBackAsItWas) {
    // Besides quotes, backslashes and line ends, the list has outer spaces that bare values would
    // lose, bytes that are not valid UTF-8, control bytes, and "next" and "=", which are also part
    // of the file's own syntax.
    const Texts names = {
        "Media",       "with \"quotes\"", "back\\slash\\", "  spaced  ", "tab\tand\r\nline",
        "[x] = #y ;z", "\xE9t\xE9",       "next",          "\x01\x7f",   "="};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int group = static_cast<int>(i);
        // Each group selects the one after it, and the last, "=", wraps round to "Media". Every
        // name is thus written as a group, as an entry and as the target of a select.
        StoreEntry(group, 0, Entry(names[i], names[i], SelectGroup(names[(i + 1) % names.size()])));
        StoreEntry(group, 1, Entry(names[i], "step", {GroupAction::Kind::Previous, {}}));
        // Even rows leave the title empty and odd rows fill it, so windows with one value and with
        // both are covered.
        SetGroupWindow(group, {names[i], i % 2 ? names[i] : ""});
    }
    // The ten names fill rows 0 to 9, so row 10 holds the second group called "Media", which the
    // file marks with the number 2.
    StoreEntry(10, 0, Entry("Media", "twin", {GroupAction::Kind::Next, {}}));
    SetGroupWindow(10, {"", "second Media"});
    SetLircdSocket({true, "/run/user/1000/lirc/\"odd\" path"});
    const Additions saved = AdditionsNow();
    const std::string text = CommandAdditionsText();

    // Without this the comparison would pass even if the load did nothing.
    ForgetAdditions();
    ASSERT_EQ(LoadCommandAdditions(text), std::nullopt) << text;
    EXPECT_EQ(AdditionsNow(), saved) << text;
    // Writing what was just read must give the same text, so loading and saving again does not
    // alter the file.
    EXPECT_EQ(CommandAdditionsText(), text);
    EXPECT_NE(text.find("[group \"Media\" 2]\nwindow title = \"second Media\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[group \"tab\\tand\\r\\nline\"]"), std::string::npos) << text;
}

// What a person writes: bare values, CR LF, comments; sections of groups and entries the table
// does not have, and entries that carry a command now (edited on Windows), are left out.
TEST_F(CommandAdditions, AHandWrittenFileIsRead) {
    StoreEntry(0, 0, Entry("Media", "Next"));
    CommandEntry typed = Entry("Media", "Typed");
    // The command text makes this an entry with a command of its own, so the file's action for
    // "Typed" must not reach it.
    typed.commandText = "Ctrl + S";
    StoreEntry(0, 1, typed);
    StoreEntry(1, 0, Entry("Slides", "Back"));
    // The text mixes CR LF with bare line ends, both comment signs, spaces inside the brackets and
    // an equals sign without spaces.
    const std::string text =
        "; by hand\r\n[group \"Media\"]\r\n  window class =  vlc  \r\n# a comment\r\n"
        "entry \"Next\" = select group Slides\r\nentry \"Typed\" = select next group\r\n"
        "entry \"Gone\" = select next group\r\n\r\n[group \"Nowhere\"]\r\nwindow title = x\r\n"
        "[ group \"Slides\" ]\nentry \"Back\"=select previous group\n"
        "[lircd socket]\nenabled = yes\npath = /tmp/with space/lircd\n";
    // Sections and entries without a match in the table are skipped, not reported as a problem.
    ASSERT_EQ(LoadCommandAdditions(text), std::nullopt);
    EXPECT_EQ(GroupWindowOf(0), (GroupWindow{"vlc", ""}));
    EXPECT_EQ(g_commandTable[0][0].groupAction, SelectGroup("Slides"));
    EXPECT_EQ(g_commandTable[0][1].groupAction, GroupAction{});
    EXPECT_EQ(g_commandTable[1][0].groupAction, (GroupAction{GroupAction::Kind::Previous, {}}));
    // Row 2 is the first free row: the section for "Nowhere" must not create a group there.
    EXPECT_EQ(GroupWindowOf(2), GroupWindow{});
    EXPECT_EQ(LircdSocket(), (LircdSocketSetting{true, "/tmp/with space/lircd"}));
    EXPECT_EQ(g_bModified.load(), 0);  // a load is no change to save
}

// Each wrong line is named with what is wrong, and nothing of the file is taken.
TEST_F(CommandAdditions, AWrongLineRefusesTheWholeFile) {
    const struct {
        const char* text;
        int line;
        const char* what;
    } wrong[] = {
        {"window class = vlc\n", 1, "a setting before the first section"},
        {"[group Media]\n", 1, "expected a quoted name"},
        {"[group \"Media\"\n", 1, "the section has no closing ]"},
        {"[group \"Media\" 1]\n", 1, "a group's number is 2 to 30"},
        {"[groups]\n", 1, "unknown section"},
        {"[group \"Media\"]\nwindow = x\n", 2, "expected window class or window title"},
        {"[group \"Media\"]\ncolour = red\n", 2, "unknown setting"},
        {"[group \"Media\"]\nwindow class \"x\"\n", 2, "expected = after the setting's name"},
        {"[group \"Media\"]\nwindow class = \"x\n", 2, "no closing quote"},
        {"[group \"Media\"]\nwindow class = \"x\" y\n", 2, "text after the closing quote"},
        {"[group \"Media\"]\nwindow class = \"\\q\"\n", 2, "unknown escape \\q"},
        {"[group \"Media\"]\nwindow class = \"\\x4\"\n", 2, "\\x needs two hex digits"},
        {"[group \"Media\"]\n\n\nentry \"Next\" = next group\n", 4, "expected select next"},
        {"[group \"Media\"]\nentry \"Next\" = select group\n", 2, "needs the group's name"},
        {"[group \"Media\"]\nentry \"Next\" = select next group now\n", 2, "expected select"},
        {"[lircd socket]\nenabled = on\n", 2, "enabled is yes or no"},
        {"[lircd socket]\nport = 8\n", 2, "the lircd socket has enabled and path"},
        {"[lircd socket]\nenabled = yes\n[group \"Media\"]\nwindow class = \"\\q\"\n", 4,
         "unknown escape"},
    };
    StoreEntry(0, 0, Entry("Media", "Next"));
    // A window already set shows whether a refused file clears or replaces what was there before.
    SetGroupWindow(0, {"kept", ""});
    const Additions before = AdditionsNow();
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.text);
        std::optional<AdditionsProblem> problem =
            LoadCommandAdditions(std::string(w.text) + "[lircd socket]\nenabled = yes\n");
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->line, w.line);
        EXPECT_NE(problem->what.find(w.what), std::string::npos) << problem->what;
        EXPECT_EQ(AdditionsNow(), before);
    }
}

// A group's window belongs to its row: when a group before it leaves, it moves up with it.
TEST_F(CommandAdditions, GroupWindowsMoveWithTheirGroups) {
    for (int group = 0; group < 3; ++group) {
        StoreEntry(group, 0, Entry("G" + std::to_string(group), "e"));
        SetGroupWindow(group, {"class" + std::to_string(group), ""});
    }
    {
        // The table is changed and the rows are moved under one hold of the library lock, which
        // the end of the block releases before the windows are read.
        std::unique_lock lock(g_libraryLock);
        // Row 0 has only this entry, so blanking it makes the group empty and the next two move
        // up.
        g_commandTable[0][0] = CommandEntry{};
        DeferredViews views;
        RemoveEmptyGroups(3, views);
    }
    EXPECT_EQ(GroupWindowOf(0).windowClass, "class1");
    EXPECT_EQ(GroupWindowOf(1).windowClass, "class2");
    // The row left free at the end must lose its window, or "class2" would stand in both row 1 and
    // row 2.
    EXPECT_EQ(GroupWindowOf(2), GroupWindow{});
}

// A press of a group action's entry makes that group active and tells the window.
TEST_F(CommandAdditions, AGroupActionSelectsItsGroup) {
    StoreEntry(0, 0, Entry("Media", "Next", {GroupAction::Kind::Next, {}}));
    StoreEntry(1, 0, Entry("Slides", "Home", SelectGroup("Media")));
    StoreEntry(2, 0, Entry("TV", "Lost", SelectGroup("Radio")));
    // From row 0 the next group is row 1, "Slides". From row 1 the name "Media" leads back to row
    // 0. No group is called "Radio", so row 2 stays active and the window text says so.
    const struct {
        int active;
        int after;
        const char* infoGroup;
        const char* window;
    } presses[] = {{0, 1, "Slides", ""}, {1, 0, "Media", ""}, {2, 2, "TV", "No such group"}};
    for (const auto& press : presses) {
        g_nActiveGroup = press.active;
        // The press is put together by hand as a match on key "K" in the active group, so the test
        // needs no recognition.
        EntryToRun run;
        run.group = press.active;
        run.keyName = "K";
        run.groupName = GroupName(press.active);
        run.entry = g_commandTable[press.active][0];
        RunEntry(run);
        EXPECT_EQ(g_nActiveGroup.load(), press.after);
        // Stops the test before back() is called on an empty list.
        ASSERT_FALSE(host.mainWindow.Infos().empty());
        EXPECT_EQ(host.mainWindow.Infos().back().groupName, press.infoGroup);
        EXPECT_EQ(host.mainWindow.Infos().back().window, press.window);
    }
    // The infos pile up over the loop, so the first one belongs to the press of "Next".
    EXPECT_EQ(host.mainWindow.Infos()[0].command, "Select next group");
}

// A folder as Windows keeps it, without Zorvane.extra, loads as before and gets none.
TEST_F(CommandAdditions, AWindowsFolderLoadsAsBeforeAndGetsNoExtraFile) {
    // Column 3 with free places before it: the entry must come back in the same place, not moved
    // to the front.
    StoreEntry(0, 3, Entry("Media", "Play"));
    const std::string table = SerializeCommandTable();
    folder.Write("Zorvane.bin", table);
    // Empties the memory, so what the table holds afterwards can only have come from the file.
    ResetProgramState();
    g_strWorkDir = folder.Path().string();
    const DataFilesLoad load = LoadDataFiles(nullptr);
    EXPECT_EQ(load.commandTable, CommandFileLoad::Loaded);
    // A missing file has a result of its own, apart from a malformed one, and shows the user no
    // message.
    EXPECT_EQ(load.additions, AdditionsLoad::Missing);
    EXPECT_EQ(g_commandTable[0][3], Entry("Media", "Play"));
    EXPECT_EQ(host.messages.Texts(), Texts{});
    // With no additions to keep, a save writes the same bytes to Zorvane.bin and does not create
    // the second file.
    ASSERT_TRUE(SaveDataFiles());
    EXPECT_EQ(ReadWholeFile(folder.Path() / "Zorvane.bin"), table);
    EXPECT_FALSE(fs::exists(folder.Path() / kCommandAdditionsFile));
}

// Zorvane.bin keeps a group action's entry as a top-window entry without keys; when the last
// addition goes, Zorvane.extra keeps its comment lines only.
TEST_F(CommandAdditions, ZorvaneBinHoldsWhatWindowsReads) {
    StoreEntry(0, 0, Entry("Media", "Plain"));
    // The same entry without an action gives the bytes to compare with. The action must leave no
    // trace in Zorvane.bin.
    const std::string plain = SerializeCommandTable();
    StoreEntry(0, 0, Entry("Media", "Plain", {GroupAction::Kind::Next, {}}));
    // One call writes both files; an empty result means that neither failed.
    ASSERT_EQ(ReplaceCommandTableFile(DataFilePath("Zorvane.bin")), std::nullopt);
    EXPECT_EQ(ReadWholeFile(folder.Path() / "Zorvane.bin"), plain);
    const std::string extra = ReadWholeFile(folder.Path() / kCommandAdditionsFile);
    EXPECT_NE(extra.find("entry \"Plain\" = select next group\n"), std::string::npos);

    g_commandTable[0][0].groupAction = {};
    ASSERT_EQ(ReplaceCommandTableFile(DataFilePath("Zorvane.bin")), std::nullopt);
    // The expected text is all that stood before the first section, cut at the line end right
    // before its bracket.
    EXPECT_EQ(ReadWholeFile(folder.Path() / kCommandAdditionsFile),
              extra.substr(0, extra.find("\n[")));
}

// A malformed Zorvane.extra says where, and is replaced only when the user agrees: refused,
// no data file changes.
TEST_F(CommandAdditions, AMalformedFileIsReplacedOnlyWithConsent) {
    StoreEntry(0, 0, Entry("Media", "Plain"));
    const std::string table = SerializeCommandTable();
    // "jump" is no group action, so the second line is the wrong one.
    const std::string wrong = "[group \"Media\"]\nentry \"Plain\" = jump\n";
    folder.Write("Zorvane.bin", table);
    folder.Write(kCommandAdditionsFile, wrong);
    ResetProgramState();
    g_strWorkDir = folder.Path().string();
    EXPECT_EQ(LoadDataFiles(nullptr).additions, AdditionsLoad::Malformed);
    // Taking the texts also empties the list, so the next check sees only what the save shows.
    EXPECT_EQ(host.messages.TakeTexts(),
              Texts{"Unable to load Zorvane.extra, line 2: expected select next group, select "
                    "previous group or select group \"NAME\""});
    EXPECT_EQ(g_commandTable[0][0].entryName, "Plain");  // the table is read all the same

    // Gives the memory something the file lacks, so the agreed save at the end can be told from
    // the old content.
    g_commandTable[0][0].groupAction = {GroupAction::Kind::Next, {}};
    host.messages.ScriptAnswers({MessageAnswer::No});
    // The refusal ends the whole save, not just the part for this file: Zorvane.bin keeps its
    // bytes and Remote.dat is not created.
    EXPECT_FALSE(SaveDataFiles());
    const std::string path = DataFilePath(kCommandAdditionsFile);
    EXPECT_EQ(host.messages.TakeTexts(),
              (Texts{path + ": it could not be read (line 2: expected select next group, select "
                            "previous group or select group \"NAME\").\nReplace it with what "
                            "Zorvane holds now?",
                     "Nothing was saved: Zorvane.extra left as it is."}));
    EXPECT_EQ(ReadWholeFile(folder.Path() / kCommandAdditionsFile), wrong);
    EXPECT_EQ(ReadWholeFile(folder.Path() / "Zorvane.bin"), table);
    EXPECT_FALSE(fs::exists(folder.Path() / "Remote.dat"));

    // The earlier No is not remembered. The file is still malformed, so the next save needs an
    // answer again.
    host.messages.ScriptAnswers({MessageAnswer::Yes});
    EXPECT_TRUE(SaveDataFiles());
    EXPECT_NE(ReadWholeFile(folder.Path() / kCommandAdditionsFile).find("select next group"),
              std::string::npos);
}

// Zorvane.bin and Zorvane.extra are replaced together: after a failure or a kill at any step
// and the next start, both are old or both are new.
class AdditionsTransaction : public CommandAdditions, public testing::WithParamInterface<bool> {
  protected:
    // Only the file store is exchanged; the rest of the host stays. The host keeps a bare pointer,
    // so the store must stay alive until another one is set.
    void UseStore(FileStore& store) {
        Host h = GetHost();
        h.files = &store;
        SetHost(h);
    }
    // The old pair on disk; the table in memory holds the new one.
    void OldPairOnDiskNewPairInMemory() {
        // The real store comes first, so that setting up cannot run into a planned fault. The
        // folder is emptied to drop what the last round left behind. The new values are set after
        // the load, which would otherwise overwrite them. The window changes Zorvane.extra, while
        // the new entry name changes both files.
        UseStore(host.files);
        ResetProgramState();
        g_strWorkDir = folder.Path().string();
        for (const std::string& name : FolderNames(folder.Path()))
            fs::remove(folder.Path() / name);
        folder.Write("Zorvane.bin", oldTable);
        folder.Write(kCommandAdditionsFile, oldExtra);
        LoadDataFiles(nullptr);
        SetGroupWindow(0, {"new", ""});
        g_commandTable[0][0].entryName = "Renamed";
    }
    // Both files must match the same pair, so one old and one new file fail the check. A save that
    // reported success must leave the new pair. One that was killed may leave either, as the kill
    // can come before or after the point where the new pair counts.
    void ExpectOldOrNewPair(const std::string& when, bool saved) {
        const std::string table = ReadWholeFile(folder.Path() / "Zorvane.bin");
        const std::string extra = ReadWholeFile(folder.Path() / kCommandAdditionsFile);
        const bool old = table == oldTable && extra == oldExtra;
        const bool fresh = table == newTable && extra == newExtra;
        EXPECT_TRUE(old || fresh) << when << ":\n" << extra;
        EXPECT_TRUE(fresh || !saved) << when << ": saved, but the old pair is on disk";
        EXPECT_FALSE(InterruptedSavePending(folder.Path().string())) << when;
    }
    // When a kill throws out of the call, nothing is assigned and failure keeps the value of an
    // earlier step. It therefore means something only if the save was not killed.
    void Save() { failure = ReplaceCommandTableFile(DataFilePath("Zorvane.bin")); }

    std::string oldTable, oldExtra, newTable, newExtra;
    std::optional<std::string> failure;
};

TEST_P(AdditionsTransaction, AFailureOrAKillAtAnyStepLeavesOneWholePair) {
    StoreEntry(0, 0, Entry("Media", "Next", {GroupAction::Kind::Next, {}}));
    SetGroupWindow(0, {"old", ""});
    oldTable = SerializeCommandTable();
    oldExtra = CommandAdditionsText();
    // Called once before the loop to learn what the new pair looks like: the memory it leaves is
    // written out as text, without a save.
    OldPairOnDiskNewPairInMemory();
    newTable = SerializeCommandTable();
    newExtra = CommandAdditionsText();
    // If the two texts were equal, a mixed pair could pass as a whole one.
    ASSERT_NE(oldExtra, newExtra);
    for (const Ending ending : {Ending::Fails, Ending::Killed}) {
        // The number of steps in a save is not fixed here. If a save takes 7 steps, rounds 1 to 7
        // each meet the fault, and round 8 runs through untouched and ends the loop.
        for (int step = 1;; ++step) {
            const std::string when =
                (ending == Ending::Fails ? "failing step " : "killed at ") + std::to_string(step);
            OldPairOnDiskNewPairInMemory();
            FaultyStore store(step, ending);
            // With links refused, the save has to take its other way of keeping the old files, so
            // both ways go through every step.
            store.noLinks = GetParam();
            UseStore(store);
            bool killed = false;
            try {
                Save();
            } catch (const Killed&) {
                killed = true;
            }
            // Recovery runs on the real store, as it would in a newly started program. It also
            // takes the host off the local store before that goes out of scope.
            UseStore(host.files);
            // A save that fails but goes on running must give the cause and say that neither file
            // was changed.
            if (!killed && failure) {
                EXPECT_NE(failure->find("Input/output error"), std::string::npos) << *failure;
                EXPECT_NE(failure->find("Neither Zorvane.bin nor Zorvane.extra was changed."),
                          std::string::npos)
                    << *failure;
            }
            FinishInterruptedSave(folder.Path().string());
            // The second call finds the work already done and must change nothing.
            FinishInterruptedSave(folder.Path().string());
            RemoveStaleTemporaries(folder.Path().string());
            ExpectOldOrNewPair(when, !killed && !failure);
            if (store.steps < step)
                break;  // the save needed fewer steps: every one has ended there once
        }
    }
}

// The parameter is the store's noLinks flag, so false gives the tests named HardLinks and true
// those named Copies.
INSTANTIATE_TEST_SUITE_P(Links, AdditionsTransaction, testing::Values(false, true),
                         [](const auto& each) { return each.param ? "Copies" : "HardLinks"; });
