// Files replaced together: after a failure or a kill at any step, and the next start, the pair on
// disk is the old pair or the new pair.

#include "core/files_together.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/host.h"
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

// Where a store step ends the save: as a failure the step reports, or as the process killed
// right before the step (the step and everything after it never happen).
enum class Ending { Fails, Killed };

struct Killed {};

// The real store, with its n-th changing step (stage, move, link, remove) failing or killing.
class FaultyStore : public FileStore {
  public:
    FaultyStore(int failingStep, Ending ending) : failingStep_(failingStep), ending_(ending) {}

    FileRead ReadFile(const std::string& path, std::size_t maxBytes) override {
        return real.ReadFile(path, maxBytes);
    }
    bool StageFile(const std::string& path, std::string_view bytes, StagedFile& staged,
                   std::string& reason) override {
        return Step(reason) && real.StageFile(path, bytes, staged, reason);
    }
    bool RenameOver(const std::string& from, const std::string& to, std::string& reason) override {
        return Step(reason) && real.RenameOver(from, to, reason);
    }
    bool LinkFile(const std::string& path, const std::string& link, std::string& reason) override {
        if (noLinks) {
            reason = "Operation not permitted";
            return false;
        }
        return Step(reason) && real.LinkFile(path, link, reason);
    }
    bool RemoveFile(const std::string& path, std::string& reason) override {
        return Step(reason) && real.RemoveFile(path, reason);
    }
    std::optional<FileIdentity> Identify(const std::string& path) override {
        return real.Identify(path);
    }
    std::unique_ptr<FolderLock> LockFolder(const std::string& folder,
                                           std::string& reason) override {
        return real.LockFolder(folder, reason);
    }

    int steps = 0;
    bool noLinks = false;  // a file system without hard links
    SystemFileStore real;

  private:
    bool Step(std::string& reason) {
        if (++steps != failingStep_)
            return true;
        if (ending_ == Ending::Killed)
            throw Killed{};
        reason = "Input/output error";
        return false;
    }
    int failingStep_;
    Ending ending_;
};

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
        store.noLinks = GetParam();
        UseStore(store);
        bool killed = false;
        try {
            ReplaceFilesTogether(folder.Path().string(), NewPair());
        } catch (const Killed&) {
            killed = true;
        }
        UseStore(host.files);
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

INSTANTIATE_TEST_SUITE_P(Links, FilesTogether, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Copies" : "HardLinks"; });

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
    const std::string stray = folder.Write(".Remote.dat.Ab12Cd", "half");
    const std::string strayIni = folder.Write(".Zorvane.ini.Xy34Zw", "half");
    const std::string foreign = folder.Write(".notes.txt.Ab12Cd", "mine");
    const std::string marker = folder.Write("Zorvane.saving", "Zorvane save 1\n");
    RemoveStaleTemporaries(folder.Path().string());
    EXPECT_TRUE(fs::exists(stray)) << "kept while a marker names an unfinished save";
    fs::remove(marker);
    RemoveStaleTemporaries(folder.Path().string());
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_FALSE(fs::exists(strayIni));
    EXPECT_TRUE(fs::exists(foreign));
}

TEST(FilesTogetherRecovery, AMarkerThatCannotBeUsedChangesNothing) {
    HostFixture host;
    TempFolder folder;
    const std::string commands = folder.Write("Zorvane.bin", "commands");
    folder.Write("Zorvane.saving", "garbage");
    EXPECT_FALSE(FinishInterruptedSave(folder.Path().string()));
    EXPECT_EQ(ReadWholeFile(commands), "commands");
    ASSERT_EQ(host.messages.Texts().size(), 1u);
    EXPECT_NE(host.messages.Texts()[0].find("cannot be used (not in its format)"),
              std::string::npos);
}

}  // namespace
