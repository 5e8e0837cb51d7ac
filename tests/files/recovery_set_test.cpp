// The desktop program's recovery set: the changes since the last save kept beside the data files
// while it runs, offered at the next start after a kill, removed by a save or by not saving.

#include "keys/recovery_set.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <shared_mutex>

#include "capture/program_reset.h"
#include "commands/command_additions.h"
#include "commands/command_entry.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "core/data_file_io.h"
#include "core/file_store.h"
#include "core/files_together.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "keys/learned_presses.h"
#include "nec/nec_encoder.h"
#include "support/faulty_store.h"
#include "support/folder_contents.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

const char* const kSetNames[] = {"Remote.dat.recovery", "Zorvane.bin.recovery",
                                 "Zorvane.presses.recovery", "Zorvane.recovery"};

void AddKey(const std::string& name, std::uint8_t command) {
    const std::vector<std::uint32_t> frame = NecFrame(0x00, command);
    std::unique_lock lock(g_libraryLock);
    AppendKey(name, frame);
}

// A key learned from a held button: the frame and the repeat code after it.
void AddHeldKey(const std::string& name, std::uint8_t command) {
    const std::vector<std::uint32_t> frame = NecFrame(0x00, command);
    std::vector<std::uint32_t> press = frame;
    press.push_back(40000);
    for (std::uint32_t duration : NecRepeat())
        press.push_back(duration);
    std::unique_lock lock(g_libraryLock);
    AppendKey(name, frame, press);
}

void AddEntry(int group, int slot, const std::string& groupName, const std::string& entryName) {
    CommandEntry entry;
    entry.groupName = groupName;
    entry.entryName = entryName;
    entry.keyName = g_keyNames[std::size_t(slot)];
    entry.commandInUse = 1;
    std::unique_lock lock(g_libraryLock);
    StoreEntry(group, slot, entry);
}

// What the program holds, in the data files' formats.
struct Held {
    std::string keys;
    std::string table;
    bool operator==(const Held&) const = default;
};

Held HeldNow() {
    const DataFileBytes bytes = DataFileBytesNow();
    return {bytes.keys, bytes.table};
}

class RecoverySet : public testing::Test {
  protected:
    RecoverySet() {
        g_strWorkDir = folder.Path().string();
        // The installation: key Play with entry Power in group TV.
        AddKey("Play", 0x10);
        AddEntry(0, 0, "TV", "Power");
        EXPECT_TRUE(SaveDataFiles());
        installed = HeldNow();
        StartRun({});
    }

    std::string File(const std::string& name) const { return (folder.Path() / name).string(); }
    std::string Read(const std::string& name) const { return ReadWholeFile(folder.Path() / name); }
    bool Exists(const std::string& name) const { return fs::exists(folder.Path() / name); }
    Texts SetNamesThere() const {
        Texts names;
        for (const char* name : kSetNames)
            if (Exists(name))
                names.push_back(name);
        return names;
    }

    // A new run of the desktop program, as after a kill: the state of a fresh process, an
    // interrupted save finished, the set offered (the answers as given), the data files read
    // unless it was restored, and the set kept from then on.
    RecoveryOffer StartRun(std::deque<MessageAnswer> answers) {
        ResetProgramState();
        g_strWorkDir = folder.Path().string();
        host.messages.Clear();
        host.messages.ScriptAnswers(std::move(answers));
        FinishInterruptedSave(g_strWorkDir);
        const RecoveryOffer offer = OfferRecoverySet(nullptr);
        if (offer != RecoveryOffer::Restored)
            LoadDataFiles(nullptr);
        StartKeepingRecoverySet();
        return offer;
    }

    // The keeper's write, under the installation's lock.
    void Keep() {
        std::string reason;
        std::unique_ptr<FolderLock> lock = LockDataFolder(reason);
        ASSERT_TRUE(lock) << reason;
        UpdateRecoverySet();
    }

    // A key and an entry for it.
    Held Change(const std::string& key = "Stop", std::uint8_t command = 0x11) {
        AddKey(key, command);
        AddEntry(1, g_nKeyCount - 1, "Radio", key + " it");
        g_bModified = 1;
        return HeldNow();
    }
    Held ChangeAndKeep(const std::string& key = "Stop", std::uint8_t command = 0x11) {
        const Held changed = Change(key, command);
        Keep();
        return changed;
    }

    std::string Question(const std::string& note = {}) const {
        const std::string marker = Read("Zorvane.recovery");
        const std::size_t at = marker.find("written ") + 8;
        const std::time_t written = std::stoll(marker.substr(at, marker.find('\r', at) - at));
        char clock[8];
        std::strftime(clock, sizeof clock, "%H:%M", std::localtime(&written));
        return "Zorvane ended without saving; restore the changes made until " +
               std::string(clock) + "?" + (note.empty() ? "" : "\n" + note);
    }

    HostFixture host;
    TempFolder folder;
    Held installed;
};

TEST_F(RecoverySet, ChangesAreKeptInTheDataFilesFormatsBesideTheUntouchedDataFiles) {
    const std::string keys = Read("Remote.dat"), table = Read("Zorvane.bin");
    const std::time_t before = std::time(nullptr);
    const Held changed = ChangeAndKeep();
    EXPECT_EQ(Read("Remote.dat.recovery"), changed.keys);
    EXPECT_EQ(Read("Zorvane.bin.recovery"), changed.table);
    EXPECT_EQ(Read("Remote.dat"), keys);
    EXPECT_EQ(Read("Zorvane.bin"), table);
    EXPECT_EQ(SetNamesThere(),
              (Texts{"Remote.dat.recovery", "Zorvane.bin.recovery", "Zorvane.recovery"}));

    // The marker: when, and each data file as this run read it.
    const std::string marker = Read("Zorvane.recovery");
    const std::size_t at = marker.find("written ") + 8;
    const long long written = std::stoll(marker.substr(at));
    EXPECT_GE(written, before);
    EXPECT_LE(written, std::time(nullptr));
    auto version = [&](const char* name) {
        const FileIdentity id = *host.files.Identify(File(name));
        return std::string(name) + " " + std::to_string(id.inode) + " " + std::to_string(id.size) +
               " " + std::to_string(id.modifiedNanoseconds) + "\r\n";
    };
    EXPECT_EQ(marker, "# Zorvane recovery 1\r\nwritten " + std::to_string(written) + "\r\n" +
                          version("Remote.dat") + version("Zorvane.bin") + "presses no\r\n");
    EXPECT_TRUE(host.messages.Texts().empty());
}

// What is not a change since the data files were read keeps no set; going back to what they
// hold removes it.
TEST_F(RecoverySet, OnlyChangesSinceTheDataFilesWereReadAreKept) {
    g_nActiveGroup = 0;  // the hot-keys change no data file by themselves
    Keep();
    EXPECT_EQ(SetNamesThere(), Texts{});

    g_bModified = 1;  // an edit that put back what was there
    Keep();
    EXPECT_EQ(SetNamesThere(), Texts{});

    ChangeAndKeep();
    ASSERT_EQ(SetNamesThere().size(), 3u);
    {
        std::unique_lock lock(g_libraryLock);
        StoreEntry(1, 1, CommandEntry{});
        RemoveKey(1);
    }
    Keep();
    EXPECT_EQ(SetNamesThere(), Texts{});

    // zorvane-cli, or a program that does not keep a set.
    ResetRecoverySet();
    ChangeAndKeep();
    EXPECT_EQ(SetNamesThere(), Texts{});
}

TEST_F(RecoverySet, PressesJoinTheSetWhenTheyChangedAndComeBackWithIt) {
    AddHeldKey("Hold", 0x12);
    g_bModified = 1;
    Keep();
    const std::optional<std::string> presses = LearnedPressesText();
    ASSERT_TRUE(presses);
    EXPECT_NE(presses->find("Hold 9000 4500"), std::string::npos);
    EXPECT_EQ(Read("Zorvane.presses.recovery"), *presses);
    EXPECT_NE(Read("Zorvane.recovery").find("presses yes\r\n"), std::string::npos);
    EXPECT_FALSE(Exists("Zorvane.presses"));

    EXPECT_EQ(StartRun({MessageAnswer::Yes}), RecoveryOffer::Restored);
    EXPECT_EQ(LearnedPressesText(), presses);
    EXPECT_EQ(g_keyLearnedPresses.at(1).size(), 67u + 1 + 3);

    // The key goes again: the set holds no presses file any more.
    {
        std::unique_lock lock(g_libraryLock);
        RemoveKey(1);
    }
    AddEntry(0, 0, "TV", "Power off");
    Keep();
    EXPECT_EQ(SetNamesThere(),
              (Texts{"Remote.dat.recovery", "Zorvane.bin.recovery", "Zorvane.recovery"}));
}

TEST_F(RecoverySet, NextStartOffersTheChangesAndYesRestoresThemExactly) {
    const Held changed = ChangeAndKeep();
    const std::string question = Question();

    EXPECT_EQ(StartRun({MessageAnswer::Yes}), RecoveryOffer::Restored);
    EXPECT_EQ(host.messages.Texts(), Texts{question});
    EXPECT_EQ(host.messages.Icons(), std::vector<MessageIcon>{MessageIcon::Question});
    EXPECT_EQ(HeldNow(), changed);
    EXPECT_EQ(g_bModified.load(), 1);  // unsaved changes of this run: the close question asks
    EXPECT_EQ(SetNamesThere().size(), 3u);
    EXPECT_EQ(Read("Remote.dat"), installed.keys);

    // Killed again before saving: the same changes are offered again.
    EXPECT_EQ(StartRun({MessageAnswer::Yes}), RecoveryOffer::Restored);
    EXPECT_EQ(HeldNow(), changed);

    // A save puts them into the data files; the set goes.
    ASSERT_TRUE(SaveDataFiles());
    EXPECT_EQ(Read("Remote.dat"), changed.keys);
    EXPECT_EQ(SetNamesThere(), Texts{});
    EXPECT_EQ(StartRun({}), RecoveryOffer::NoSet);
    EXPECT_TRUE(host.messages.Texts().empty());
}

// No: the data files stay, and the set becomes the next set of unsaved changes, after any that
// earlier sessions left.
TEST_F(RecoverySet, NoKeepsTheSetAsTheNextUnsavedSet) {
    const struct {
        const char* earlier;
        const char* suffix;
    } cases[] = {{nullptr, ".unsaved"},
                 {"Remote.dat.unsaved", ".unsaved-2"},
                 {"Zorvane.presses.unsaved", ".unsaved-2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.path().filename().string().find(".unsaved") != std::string::npos)
                fs::remove(entry.path());
        if (c.earlier)
            folder.Write(c.earlier, "earlier\r\n");
        StartRun({});
        AddHeldKey("Hold", 0x12);
        const Held changed = ChangeAndKeep();
        const std::string presses = Read("Zorvane.presses.recovery");

        EXPECT_EQ(StartRun({MessageAnswer::No}), RecoveryOffer::Declined);
        EXPECT_EQ(HeldNow(), installed);
        EXPECT_EQ(g_bModified.load(), 0);
        EXPECT_EQ(SetNamesThere(), Texts{});
        EXPECT_EQ(Read(std::string("Remote.dat") + c.suffix), changed.keys);
        EXPECT_EQ(Read(std::string("Zorvane.bin") + c.suffix), changed.table);
        EXPECT_EQ(Read(std::string("Zorvane.presses") + c.suffix), presses);
        if (c.earlier) {
            EXPECT_EQ(Read(c.earlier), "earlier\r\n");
        }
        EXPECT_EQ(Read("Remote.dat"), installed.keys);
        const std::optional<std::string> note = UnsavedChangesNote();
        ASSERT_TRUE(note);
        EXPECT_NE(note->find("Zorvane.bin" + std::string(c.suffix)), std::string::npos);
    }
}

// A zorvane-cli changed a data file after the set was written: the question says so, and
// restoring keeps the files as they are beside the restored changes.
TEST_F(RecoverySet, DataFilesChangedSinceAreKeptBesideTheRestoredChanges) {
    const struct {
        bool keys, table;
        const char* names;
    } cases[] = {{true, false, "Remote.dat"},
                 {false, true, "Zorvane.bin"},
                 {true, true, "Remote.dat and Zorvane.bin"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        for (const char* name : {"Remote.dat.unsaved", "Zorvane.bin.unsaved"})
            fs::remove(folder.Path() / name);
        StartRun({});
        const Held changed = ChangeAndKeep();
        const std::string cliKeys = installed.keys + "# learned meanwhile\r\n";
        std::string cliTable = installed.table;
        cliTable[0] = '\1';  // another active group
        if (c.keys) {
            ASSERT_TRUE(WriteWholeFile(File("Remote.dat"), cliKeys));
        }
        if (c.table) {
            ASSERT_TRUE(WriteWholeFile(File("Zorvane.bin"), cliTable));
        }
        const std::string question =
            Question(std::string(c.names) +
                     " changed since then (zorvane-cli?); restoring keeps both: the files as "
                     "they are are kept as the next .unsaved set.");

        EXPECT_EQ(StartRun({MessageAnswer::Yes}), RecoveryOffer::Restored);
        ASSERT_FALSE(host.messages.Texts().empty());
        EXPECT_EQ(host.messages.Texts().front(), question);
        EXPECT_EQ(HeldNow(), changed);
        EXPECT_EQ(Read("Remote.dat.unsaved"), c.keys ? cliKeys : installed.keys);
        EXPECT_EQ(Read("Zorvane.bin.unsaved"), c.table ? cliTable : installed.table);
        EXPECT_EQ(Read("Remote.dat"), c.keys ? cliKeys : installed.keys);

        // The set now records the files as this run read them: killed again, the question has
        // no second line, and nothing more is kept.
        Keep();
        EXPECT_EQ(StartRun({MessageAnswer::Yes}), RecoveryOffer::Restored);
        EXPECT_EQ(host.messages.Texts().front(), Question());
        EXPECT_FALSE(Exists("Remote.dat.unsaved-2"));
        ASSERT_TRUE(SaveDataFiles());
        WriteWholeFile(File("Remote.dat"), installed.keys);
        WriteWholeFile(File("Zorvane.bin"), installed.table);
    }
}

// The set is removed by a save of the data pair and by not saving; a save of the keys alone, or
// of the command table elsewhere, leaves it, recording the data files as saved.
TEST_F(RecoverySet, SavesAndNotSavingRemoveTheSet) {
    ChangeAndKeep();
    ASSERT_TRUE(ExportKeyFile(File("Remote.dat")));
    EXPECT_EQ(SetNamesThere().size(), 3u);
    EXPECT_EQ(StartRun({MessageAnswer::Yes}), RecoveryOffer::Restored);
    EXPECT_EQ(host.messages.Texts(), Texts{Question()});  // no "changed since then"

    ASSERT_TRUE(SaveDataFiles(File("elsewhere.bin")));
    EXPECT_EQ(SetNamesThere().size(), 3u);
    EXPECT_EQ(StartRun({MessageAnswer::Yes}), RecoveryOffer::Restored);
    EXPECT_EQ(host.messages.Texts(), Texts{Question()});

    ASSERT_TRUE(SaveDataFiles());
    EXPECT_EQ(SetNamesThere(), Texts{});

    StartRun({});
    ChangeAndKeep("Mute", 0x12);
    DiscardRecoverySet();
    EXPECT_EQ(SetNamesThere(), Texts{});
    ChangeAndKeep("Eject", 0x13);  // nothing more after the answer No
    EXPECT_EQ(SetNamesThere(), Texts{});
}

// Names of the set without a marker this program wrote in full are no set: no question; what
// they hold that could be a change is kept as the next .unsaved set.
TEST_F(RecoverySet, LeftoversWithoutAWholeMarkerAreNoSet) {
    const struct {
        const char* marker;  // none: no marker
        const char* keys;
        RecoveryOffer offer;
        bool keptAsUnsaved;
    } cases[] = {
        {nullptr, "", RecoveryOffer::NoSet, false},  // a kill before the first transaction
        {"", "", RecoveryOffer::NoSet, false},
        {nullptr, "REMOTE_BEGINS\r\n", RecoveryOffer::NoSet, false},  // a set half removed
        {"# Zorvane recovery 2\r\n", "REMOTE_BEGINS\r\n", RecoveryOffer::Declined, true},
        {"# Zorvane recovery 1\r\nwritten soon\r\n", "REMOTE_BEGINS\r\n", RecoveryOffer::Declined,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker ? c.marker : "no marker");
        fs::remove(folder.Path() / "Remote.dat.unsaved");
        if (c.marker)
            folder.Write("Zorvane.recovery", c.marker);
        folder.Write("Remote.dat.recovery", c.keys);
        EXPECT_EQ(StartRun({}), c.offer);
        EXPECT_TRUE(host.messages.Texts().empty());
        EXPECT_EQ(SetNamesThere(), Texts{});
        EXPECT_EQ(Exists("Remote.dat.unsaved"), c.keptAsUnsaved);
        EXPECT_EQ(HeldNow(), installed);
    }
}

// A kill at any step of a write leaves the set as it was or as it was to become, whole; the
// next start offers one of them.
TEST_F(RecoverySet, AKillAtAnyStepOfAWriteLeavesTheOldSetOrTheNewOne) {
    for (bool first : {true, false}) {
        for (int step = 1;; ++step) {
            SCOPED_TRACE((first ? "first write, step " : "later write, step ") +
                         std::to_string(step));
            for (const char* name : kSetNames)
                fs::remove(folder.Path() / name);
            StartRun({});
            const std::optional<Held> old =
                first ? std::nullopt : std::optional<Held>(ChangeAndKeep());
            const Held changed = Change("Mute", 0x12);
            FaultyStore store(step, Ending::Killed);
            Host faulty = GetHost();
            faulty.files = &store;
            SetHost(faulty);
            try {
                Keep();
            } catch (const Killed&) {
            }
            faulty.files = &host.files;
            SetHost(faulty);

            const RecoveryOffer offer = StartRun({MessageAnswer::Yes});
            if (offer == RecoveryOffer::NoSet) {
                EXPECT_TRUE(first);
                EXPECT_EQ(HeldNow(), installed);
            } else {
                ASSERT_EQ(offer, RecoveryOffer::Restored);
                const Held restored = HeldNow();
                EXPECT_TRUE(restored == changed || (old && restored == *old))
                    << restored.keys << "\n"
                    << restored.table;
                EXPECT_FALSE(Exists("Remote.dat.unsaved"));
            }
            if (store.steps < step)  // the write ran whole: every step has been cut once
                break;
        }
    }
}

TEST_F(RecoverySet, AWriteThatFailsIsToldOnceUntilOneSucceeds) {
    host.files.injectedFault = SystemFileStore::Fault::Write;
    ChangeAndKeep();
#ifdef _WIN32
    const std::string diskFull = "Disk full";
#else
    const std::string diskFull = "No space left on device";
#endif
    const Texts told{"Unable to write " + DataFilePath("Remote.dat.recovery") + "\n" + diskFull +
                     "\nThe changes made since the last save are not kept beside the data files: "
                     "save them to keep them."};
    EXPECT_EQ(host.messages.Texts(), told);
    ChangeAndKeep("Mute", 0x12);
    EXPECT_EQ(host.messages.Texts(), told);
    EXPECT_EQ(SetNamesThere(), Texts{});

    host.files.injectedFault = SystemFileStore::Fault::NoFault;
    const Held changed = ChangeAndKeep("Eject", 0x13);
    EXPECT_EQ(Read("Remote.dat.recovery"), changed.keys);
    host.files.injectedFault = SystemFileStore::Fault::Write;
    ChangeAndKeep("Pause", 0x14);
    EXPECT_EQ(host.messages.Texts().size(), 2u);
    EXPECT_EQ(Read("Remote.dat.recovery"), changed.keys);  // the last whole set stays
}

#ifndef _WIN32
// The set is never more widely readable than the data files.
TEST_F(RecoverySet, FilesOfTheSetTakeTheDataFilesPermissions) {
    for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0644)}) {
        SCOPED_TRACE(std::to_string(int(mode)));
        for (const char* name : kSetNames)
            fs::remove(folder.Path() / name);
        for (const char* name : {"Remote.dat", "Zorvane.bin"})
            fs::permissions(File(name), mode);
        StartRun({});
        AddHeldKey("Hold", 0x12);
        ChangeAndKeep();
        ChangeAndKeep("Mute", 0x13);  // replaced, and still so
        for (const char* name : kSetNames)
            EXPECT_EQ(fs::status(File(name)).permissions(), mode) << name;
        EXPECT_EQ(StartRun({MessageAnswer::No}), RecoveryOffer::Declined);
        for (const char* name : {"Remote.dat.unsaved", "Zorvane.bin.unsaved"}) {
            EXPECT_EQ(fs::status(File(name)).permissions(), mode) << name;
            fs::remove(File(name));
        }
        fs::remove(File("Zorvane.presses.unsaved"));
    }
}

TEST_F(RecoverySet, QuestionSaysTheClockTimeTheSetWasWritten) {
    const char* const zone = std::getenv("TZ");
    const std::string previous = zone ? zone : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    ChangeAndKeep();
    const std::string marker = Read("Zorvane.recovery");
    const std::size_t at = marker.find("written ");
    const std::size_t end = marker.find('\r', at);
    for (auto [written, clock] : {std::pair{"1718031245", "14:54"}, std::pair{"0", "00:00"}}) {
        folder.Write("Zorvane.recovery",
                     marker.substr(0, at) + "written " + written + marker.substr(end));
        StartRun({MessageAnswer::No});
        EXPECT_EQ(host.messages.Texts().front(),
                  std::string("Zorvane ended without saving; restore the changes made until ") +
                      clock + "?");
        StartRun({});
        ChangeAndKeep();
    }
    if (zone)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
#endif

}  // namespace

// The additions are changes like any other: kept in Zorvane.extra.recovery, restored with the
// set, saved into Zorvane.extra, kept as an .unsaved file when the set is not restored.
TEST_F(RecoverySet, AdditionsAreKeptAndComeBackWithTheSet) {
    {
        std::unique_lock lock(g_libraryLock);
        SetGroupWindow(0, {"vlc", ""});
    }
    Keep();
    const std::string extra = Read("Zorvane.extra.recovery");
    EXPECT_NE(extra.find("[group \"TV\"]\nwindow class = \"vlc\"\n"), std::string::npos) << extra;
    EXPECT_FALSE(Exists("Zorvane.extra"));

    EXPECT_EQ(StartRun({MessageAnswer::Yes}), RecoveryOffer::Restored);
    EXPECT_EQ(GroupWindowOf(0), (GroupWindow{"vlc", ""}));
    ASSERT_TRUE(SaveDataFiles());
    EXPECT_EQ(Read("Zorvane.extra"), extra);
    EXPECT_FALSE(Exists("Zorvane.extra.recovery"));

    {
        std::unique_lock lock(g_libraryLock);
        SetGroupWindow(0, {"mpv", ""});
    }
    Keep();
    EXPECT_EQ(StartRun({MessageAnswer::No}), RecoveryOffer::Declined);
    EXPECT_EQ(GroupWindowOf(0), (GroupWindow{"vlc", ""}));
    EXPECT_NE(Read("Zorvane.extra.unsaved").find("window class = \"mpv\""), std::string::npos);
}
