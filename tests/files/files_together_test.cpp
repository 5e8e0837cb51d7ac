// Files replaced together: after a failure or a kill at any step, and the next start, the pair on
// disk is the old pair or the new pair.

#include "core/files_together.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_store.h"
#include "core/host.h"
#include "core/message_host.h"
#include "support/faulty_store.h"
#include "support/folder_contents.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The files in the folder but the lock file, which the next start takes.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names = FolderNames(folder);
    std::erase(names, "Zorvane.lock");
    return names;
}

class FilesTogether : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        commands = folder.Write("Zorvane.bin", "old commands");
        keys = folder.Write("Remote.dat", "old keys");
    }

    void UseStore(FileStore& store) {
        Host h = GetHost();
        h.files = &store;
        SetHost(h);
    }

    std::vector<FileReplacement> NewPair() const {
        return {{commands, "new commands"}, {keys, "new keys"}};
    }

    // Saves the new pair through the store; whether the store killed the save.
    bool SaveKilled(FaultyStore& store) {
        store.noLinks = GetParam();
        UseStore(store);
        bool killed = false;
        try {
            ReplaceFilesTogether(folder.Path().string(), NewPair());
        } catch (const Killed&) {
            killed = true;
        }
        UseStore(host.files);
        return killed;
    }

    // Both old or both new, and nothing of ours left beside them.
    void ExpectInStep(const std::string& when) {
        const std::string table = ReadWholeFile(commands);
        const std::string library = ReadWholeFile(keys);
        const bool old = table == "old commands" && library == "old keys";
        const bool fresh = table == "new commands" && library == "new keys";
        EXPECT_TRUE(old || fresh) << when << ": " << table << " / " << library;
        EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"Remote.dat", "Zorvane.bin"}))
            << when;
    }

    HostFixture host;
    TempFolder folder;
    std::string commands, keys;
};

TEST_P(FilesTogether, AFailureAtAnyStepLeavesTheOldPair) {
    for (int step = 1;; ++step) {
        SetUp();
        FaultyStore store(step, Ending::Fails);
        store.noLinks = GetParam();
        UseStore(store);
        std::optional<FailedFile> failed = ReplaceFilesTogether(folder.Path().string(), NewPair());
        UseStore(host.files);
        FinishInterruptedSave(folder.Path().string());
        RemoveStaleTemporaries(folder.Path().string());
        ExpectInStep("failing step " + std::to_string(step));
        if (failed) {
            EXPECT_FALSE(failed->reason.empty());
        } else {
            // Only the clean-up after the renames was left to fail: the new pair is in place.
            EXPECT_EQ(ReadWholeFile(keys), "new keys");
        }
        if (store.steps < step)
            break;  // the save needed fewer steps: every one has failed once
    }
}

TEST_P(FilesTogether, AKillAtAnyStepIsFinishedOrUndoneAtTheNextStart) {
    for (int step = 1;; ++step) {
        SetUp();
        FaultyStore store(step, Ending::Killed);
        const bool killed = SaveKilled(store);
        host.messages.Clear();
        // The next start: the marker is handled once, stray files go at the next save.
        FinishInterruptedSave(folder.Path().string());
        FinishInterruptedSave(folder.Path().string());
        RemoveStaleTemporaries(folder.Path().string());
        ExpectInStep("killed before step " + std::to_string(step));
        EXPECT_LE(host.messages.Texts().size(), 1u);
        if (!killed)
            break;
    }
}

// A step fails and the save puts back what it renamed, but the program is killed at a later
// step of that: the next start still finds the old pair or the new one.
TEST_P(FilesTogether, AKillWhileAFailureIsPutBack) {
    for (int failing = 1;; ++failing) {
        int total = 0;
        for (int kill = failing + 1;; ++kill) {
            SetUp();
            FaultyStore store(failing, Ending::Fails);
            store.killAtStep = kill;
            const bool killed = SaveKilled(store);
            total = store.steps;
            FinishInterruptedSave(folder.Path().string());
            RemoveStaleTemporaries(folder.Path().string());
            ExpectInStep("failing step " + std::to_string(failing) + ", killed at " +
                         std::to_string(kill));
            if (!killed)
                break;
        }
        if (total < failing)
            break;
    }
}

// Killed at any step, then the folder moved (or copied to another machine) before the next
// start: the save is finished or undone where the folder now is.
TEST_P(FilesTogether, AFolderMovedInTheMiddleOfASave) {
    for (int step = 1;; ++step) {
        SetUp();
        FaultyStore store(step, Ending::Killed);
        const bool killed = SaveKilled(store);
        TempFolder elsewhere;
        const fs::path moved = elsewhere.Path() / "moved";
        fs::rename(folder.Path(), moved);
        FinishInterruptedSave(moved.string());
        RemoveStaleTemporaries(moved.string());
        fs::rename(moved, folder.Path());
        ExpectInStep("killed before step " + std::to_string(step) + ", then moved");
        if (!killed)
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, FilesTogether, testing::Values(false, true),
                         [](const auto& each) { return each.param ? "Copies" : "HardLinks"; });

TEST(FilesTogetherRecovery, AFinishedSaveIsSaidOnce) {
    HostFixture host;
    TempFolder folder;
    const std::string commands = folder.Write("Zorvane.bin", "old commands");
    const std::string keys = folder.Write("Remote.dat", "old keys");
    // Killed right after the first rename: Zorvane.bin new, Remote.dat old.
    class KillAtSecondMove : public FaultyStore {
      public:
        KillAtSecondMove() : FaultyStore(0, Ending::Killed) {}
        bool RenameOver(const std::string& from, const std::string& to,
                        std::string& reason) override {
            if (to.ends_with("Remote.dat"))
                throw Killed{};
            return FaultyStore::RenameOver(from, to, reason);
        }
    } killer;
    Host h = GetHost();
    h.files = &killer;
    SetHost(h);
    EXPECT_THROW(ReplaceFilesTogether(folder.Path().string(),
                                      {{commands, "new commands"}, {keys, "new keys"}}),
                 Killed);
    EXPECT_EQ(ReadWholeFile(commands), "new commands");
    EXPECT_EQ(ReadWholeFile(keys), "old keys");
    EXPECT_TRUE(InterruptedSavePending(folder.Path().string()));

    h.files = &host.files;
    SetHost(h);
    EXPECT_TRUE(FinishInterruptedSave(folder.Path().string()));
    EXPECT_EQ(ReadWholeFile(keys), "new keys");
    EXPECT_EQ(host.messages.Texts(),
              std::vector<std::string>{"A save of Zorvane.bin and Remote.dat was interrupted; it "
                                       "has now been finished, so they are in step."});
    EXPECT_FALSE(InterruptedSavePending(folder.Path().string()));
}

TEST(FilesTogetherRecovery, StaleTemporariesGoButTheMarkersFilesStay) {
    HostFixture host;
    TempFolder folder;
    const std::string stray = folder.Write(".Remote.dat.zvtmp-Ab12Cd", "half");
    const std::string strayAside = folder.Write(".Zorvane.bin.zvtmp-Xy34Zw.old", "old");
    const std::string strayIni = folder.Write(".Zorvane.ini.zvtmp-Xy34Zw", "half");
    // The user's own hidden files, an editor's swap file, names like ours but not ours.
    std::vector<std::string> theirs;
    for (const char* name : {".notes.txt.Ab12Cd", ".Zorvane.ini.swp", ".Remote.dat.Ab12Cd",
                             ".Remote.dat.zvtmp-Ab12", ".Remote.dat.zvtmp-Ab12Cd.bak"})
        theirs.push_back(folder.Write(name, "mine"));
    const std::string marker = folder.Write("Zorvane.saving", "Zorvane save 2\n");
    RemoveStaleTemporaries(folder.Path().string());
    EXPECT_TRUE(fs::exists(stray)) << "kept while a marker names an unfinished save";
    fs::remove(marker);
    RemoveStaleTemporaries(folder.Path().string());
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_FALSE(fs::exists(strayAside));
    EXPECT_FALSE(fs::exists(strayIni));
    for (const std::string& file : theirs)
        EXPECT_TRUE(fs::exists(file)) << file;
}

TEST(FilesTogetherRecovery, AMarkerThatCannotBeUsedChangesNothing) {
    HostFixture host;
    TempFolder folder;
    const std::string commands = folder.Write("Zorvane.bin", "commands");
    folder.Write("Zorvane.saving", "garbage");
    EXPECT_FALSE(FinishInterruptedSave(folder.Path().string()));
    EXPECT_EQ(ReadWholeFile(commands), "commands");
    ASSERT_EQ(host.messages.Texts().size(), 1u);
    EXPECT_NE(host.messages.Texts()[0].find("cannot be used (not in its format"),
              std::string::npos);
}

// A marker that someone else planted: it names paths outside the folder, names our writer does
// not make, or symbolic links. Nothing is renamed or removed, in the folder or outside it.
TEST(FilesTogetherRecovery, HostileMarkersChangeNothing) {
    HostFixture host;
    TempFolder folder, outside;
    const std::string precious = outside.Write("precious.txt", "precious");
    const std::string payload = outside.Write("payload", "payload");
    auto marker = [](std::vector<std::string> fields) {
        std::string text = "Zorvane save 2\n";
        for (const std::string& field : fields)
            text += field + std::string(1, '\0');
        return text;
    };
    const std::string size = "7", hash = "1";
    const struct {
        const char* what;
        std::string marker;
        const char* link = nullptr;  // a name in the folder made a link to the precious file
    } cases[] = {
        {"an absolute target", marker({precious, ".precious.txt.zvtmp-Ab12Cd", "", size, hash})},
        {"a target above the folder",
         marker({"../precious.txt", "...precious.txt.zvtmp-Ab12Cd", "", size, hash})},
        {"an absolute staged file", marker({"Remote.dat", payload, "", size, hash})},
        {"a staged name not of ours", marker({"Remote.dat", "payload", "", size, hash})},
        {"an aside name not of ours",
         marker({"Remote.dat", ".Remote.dat.zvtmp-Ab12Cd", "../precious.txt", size, hash})},
        {"an old marker of paths",
         std::string("Zorvane save 1\n") + precious + '\0' + payload + '\0' + precious + '\0'},
        {"a target that is a link",
         marker({"Remote.dat", ".Remote.dat.zvtmp-Ab12Cd", "", size, hash}), "Remote.dat"},
        {"the marker a link", "", "Zorvane.saving"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
            fs::remove(entry.path());
        folder.Write("Zorvane.bin", "commands");
        folder.Write(".Remote.dat.zvtmp-Ab12Cd", "payload");
        std::error_code noLinks;
        if (c.link)
            fs::create_symlink(precious, folder.Path() / c.link, noLinks);
        if (noLinks)
            continue;  // a file system (or Wine) that cannot make symbolic links
        if (!c.marker.empty())
            folder.Write("Zorvane.saving", c.marker);
        host.messages.Clear();
        EXPECT_FALSE(FinishInterruptedSave(folder.Path().string()));
        ASSERT_EQ(host.messages.Texts().size(), 1u);
        EXPECT_NE(host.messages.Texts()[0].find("cannot be used"), std::string::npos)
            << host.messages.Texts()[0];
        EXPECT_EQ(ReadWholeFile(precious), "precious");
        EXPECT_EQ(ReadWholeFile(payload), "payload");
        EXPECT_EQ(ReadWholeFile(folder.Path() / "Zorvane.bin"), "commands");
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder.Path() / "Zorvane.saving")));
    }
}

}  // namespace
