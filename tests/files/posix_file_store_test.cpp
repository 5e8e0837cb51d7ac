// Replacing and reading data files on the real file system.

#include "platform/system_file_store.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>

#include "support/as_nobody.h"
#include "support/folder_contents.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs the body in a child process with mounts of its own (they vanish with it), as RunInChild
// does; 125 when it cannot have them.
int RunInOwnMounts(const std::function<int()>& body) {
    // The mounts are split off inside the child, so the test process and the rounds after it keep
    // the mounts they had.
    return RunInChild([&] {
        // The new namespace starts as a copy of the parent's mounts and may still share changes
        // with it; making everything from "/" down private stops a later mount from spreading
        // back. Both calls need privilege, and either failure gives 125, which the caller turns
        // into a skip.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return 125;
        return body();
    });
}

// Each test gets an empty folder and a store with no fault set by an earlier test. The old and new
// contents differ in length and in every part, so a cut or mixed file equals neither.
class ReplaceWhole : public testing::Test {
  protected:
    TempFolder folder;
    SystemFileStore store;
    std::string reason;
    const std::string oldBytes = "old contents\r\n";
    // Far larger than the 1024-byte limit set in FileSizeLimitLeavesTheOldBytes, so that limit is
    // met in the middle of the contents.
    const std::string newBytes = std::string(100000, 'n');
};

TEST_F(ReplaceWhole, FailuresLeaveTheOldBytesAndNoTemporaryFile) {
    const std::string path = folder.Write("Remote.dat", oldBytes);
    // The rounds share one store and one file: each sets its own fault before the call, and each
    // relies on the round before having left the old bytes.
    for (auto fault : {SystemFileStore::Fault::Write, SystemFileStore::Fault::Sync,
                       SystemFileStore::Fault::Rename}) {
        store.injectedFault = fault;
        EXPECT_FALSE(store.ReplaceWhole(path, newBytes, reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(ReadWholeFile(path), oldBytes);
        // The listing must be exactly this one name, which shows that the temporary file is
        // removed on the failure path too.
        EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"Remote.dat"});
    }
}

TEST_F(ReplaceWhole, FileSizeLimitLeavesTheOldBytes) {
    const std::string path = folder.Write("Remote.dat", oldBytes);
    // The limit holds for a whole process, so it is set in a child; the parent then examines the
    // file without it.
    pid_t child = fork();
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with EFBIG instead, and the store can report "File too large".
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        const bool replaced = SystemFileStore().ReplaceWhole(path, newBytes, why);
        // _exit leaves at once; returning would carry on with the test run in the child. The exit
        // code is the child's only report: 0 means refused with the expected reason.
        _exit(!replaced && why == "File too large" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so WIFEXITED is checked before the code is
    // believed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadWholeFile(path), oldBytes);
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"Remote.dat"});
}

TEST_F(ReplaceWhole, ReadOnlyFileOrFolderIsRefusedForOrdinaryUsers) {
    const fs::path writable = folder.Path() / "mine";
    const fs::path readOnly = folder.Path() / "theirs";
    fs::create_directories(writable);
    fs::create_directories(readOnly);
    // Its folder belongs to the same user and is writable, so a rename over the file would succeed
    // despite mode 0444. The refusal therefore has to come from the file's own permissions.
    const std::string lockedFile = folder.Write("mine/Zorvane.bin", oldBytes, fs::perms(0444));
    // Here it is the folder that refuses: it keeps the test's user as owner, so the other user
    // cannot create a temporary file in it.
    const std::string inLockedFolder = folder.Write("theirs/Zorvane.bin", oldBytes);
    ASSERT_EQ(chown(writable.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(lockedFile.c_str(), 65534, 65534), 0);
    for (const std::string& path : {lockedFile, inLockedFolder}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(RunAsNobody([&] {
                      std::string why;
                      bool replaced = SystemFileStore().ReplaceWhole(path, newBytes, why);
                      // Three codes tell the outcomes apart when the comparison fails: 1 for a
                      // file that was replaced, 2 for a refusal with another reason.
                      return replaced ? 1 : why == "Permission denied" ? 0 : 2;
                  }),
                  0);
        EXPECT_EQ(ReadWholeFile(path), oldBytes);
    }
    EXPECT_EQ(FolderNames(writable), std::vector<std::string>{"Zorvane.bin"});
    EXPECT_EQ(FolderNames(readOnly), std::vector<std::string>{"Zorvane.bin"});
}

TEST_F(ReplaceWhole, PermissionsAndSymbolicLinksSurvive) {
    const std::string target = folder.Write("data/Remote.dat", oldBytes, fs::perms(0640));
    const fs::path link = folder.Path() / "Remote.dat";
    // The target is relative to the link's own folder, so the store has to resolve it from there
    // and not from the current directory.
    fs::create_symlink("data/Remote.dat", link);
    ASSERT_TRUE(store.ReplaceWhole(link.string(), newBytes, reason)) << reason;
    // Renaming onto the link's name would put a regular file in its place and leave
    // data/Remote.dat with the old bytes; this and the next check rule that out.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(target), newBytes);
    // The replacement is a new file with a mode of its own, so 0640 survives only if it is carried
    // over from the old one.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    EXPECT_EQ(FolderNames(folder.Path() / "data"), std::vector<std::string>{"Remote.dat"});

    // A new file is created as open() would create it.
    const fs::path fresh = folder.Path() / "Zorvane.ini";
    // The umask belongs to the process: it is fixed so the result is known (0666 without 022 is
    // 0644) and put back straight after the call.
    const mode_t mask = umask(022);
    ASSERT_TRUE(store.ReplaceWhole(fresh.string(), oldBytes, reason));
    umask(mask);
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0644));
}

// A data file that is a link to a file of another user (planted in a shared folder) is neither
// read nor replaced; the same link to a file of the user's own is followed.
TEST_F(ReplaceWhole, LinksToAnotherUsersFileAreNotFollowed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    const std::string theirs = folder.Write("other/Remote.dat", oldBytes);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    const fs::path link = folder.Path() / "Remote.dat";
    fs::create_symlink(theirs, link);
    // The limit of 1 MiB is far above the file's 14 bytes, so size cannot be the cause of the
    // refusal.
    FileRead read = store.ReadFile(link.string(), 1 << 20);
    EXPECT_EQ(read.status, FileRead::Status::Unusable);
    EXPECT_EQ(read.reason, "a symbolic link to a file that is not yours");
    EXPECT_FALSE(store.ReplaceWhole(link.string(), newBytes, reason));
    EXPECT_EQ(reason, "a symbolic link to a file that is not yours");
    EXPECT_EQ(ReadWholeFile(theirs), oldBytes);
    EXPECT_TRUE(fs::is_symlink(link));

    // Only the owner changes; the link, path and bytes are the same. That the calls below now
    // succeed shows that ownership decides.
    ASSERT_EQ(chown(theirs.c_str(), geteuid(), getegid()), 0);
    EXPECT_EQ(store.ReadFile(link.string(), 1 << 20).status, FileRead::Status::Read);
    EXPECT_TRUE(store.ReplaceWhole(link.string(), newBytes, reason)) << reason;
}

// Forking a process built with AddressSanitizer costs a hundred times more; the plain build runs
// every round.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKillRounds = 100;
#else
constexpr int kKillRounds = 1000;
#endif

// A child saves the two contents in turn while the parent kills it at random moments: the file
// always holds one of them whole.
TEST_F(ReplaceWhole, KilledSaverLeavesOldOrNewContents) {
    const std::string path = folder.Write("Zorvane.bin", oldBytes);
    // The fixed seed repeats the same delays in each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(7);
    for (int round = 0; round < kKillRounds; ++round) {
        pid_t child = fork();
        if (child == 0) {
            SystemFileStore saver;
            std::string why;
            // The loop has no end, so the child never reaches the parent's code below; only the
            // kill stops it. The first save writes the new contents.
            for (bool next = true;; next = !next)
                saver.ReplaceWhole(path, next ? newBytes : oldBytes, why);
        }
        // From 0 to 3 milliseconds, so a kill can come before the first save as well as during a
        // later one.
        usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        kill(child, SIGKILL);
        // Waiting makes sure the child is gone before the file is read, and leaves no zombie
        // behind from each round.
        waitpid(child, nullptr, 0);
        const std::string bytes = ReadWholeFile(path);
        ASSERT_TRUE(bytes == oldBytes || bytes == newBytes) << "round " << round;
    }
}

TEST(ReadFile, TakesRegularFilesOfBoundedSizeOnly) {
    TempFolder folder;
    SystemFileStore store;
    const std::string small = folder.Write("small.dat", "12345");
    const std::string sparse = (folder.Path() / "sparse.dat").string();
    std::ofstream(sparse).close();
    // Extending the empty file gives it a length of 1 GiB with almost no disk space used, enough
    // to exceed the 16 MiB limit.
    fs::resize_file(sparse, 1u << 30);
    const fs::path zeros = folder.Path() / "zeros.dat";
    fs::create_symlink("/dev/zero", zeros);
    const fs::path fifo = folder.Path() / "fifo.dat";
    // A plain blocking open of a FIFO for reading waits for a writer, and there is none here: a
    // store that opened it that way would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // The limit is inclusive: the five bytes of small.dat are read with limit 5 and refused with
    // limit 4. A missing file has a status of its own and no reason, while a refused one has both.
    const struct {
        std::string path;
        std::size_t limit;
        FileRead::Status status;
        std::string reason;
    } cases[] = {
        {small, 5, FileRead::Status::Read, ""},
        {small, 4, FileRead::Status::Unusable, "larger than 4 bytes"},
        {sparse, 16u << 20, FileRead::Status::Unusable, "larger than 16 MiB"},
        {zeros.string(), 16u << 20, FileRead::Status::Unusable, "not a regular file"},
        {fifo.string(), 16u << 20, FileRead::Status::Unusable, "not a regular file"},
        {folder.Path().string(), 16u << 20, FileRead::Status::Unusable, "Is a directory"},
        {(folder.Path() / "none").string(), 16u << 20, FileRead::Status::Missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FileRead read = store.ReadFile(c.path, c.limit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.reason, c.reason);
        EXPECT_EQ(read.bytes, c.status == FileRead::Status::Read ? "12345" : "");
    }
    // The file has no read permission for others, and root would read it regardless, so the read
    // runs as another user. The status is Unopenable, distinct from the Unusable of the cases
    // above.
    const std::string secret = folder.Write("secret.dat", "x", fs::perms::owner_write);
    EXPECT_EQ(RunAsNobody([&] {
                  FileRead read = SystemFileStore().ReadFile(secret, 100);
                  return read.status == FileRead::Status::Unopenable &&
                                 read.reason == "Permission denied"
                             ? 0
                             : 1;
              }),
              0);
}

// The files written in place (the debug trace, the lock file) are opened as they are named: a
// link planted under the name is neither followed nor replaced, and only a regular file is used.
class InPlaceFiles : public testing::Test {
  protected:
    // Opens the trace or takes the lock in the folder: none when it worked, else the reason.
    std::optional<std::string> OpenTrace() {
        std::string reason;
        std::FILE* file = store.OpenForWriting(Trace().string(), reason);
        if (!file)
            return reason;
        // These five bytes are what RegularFilesAreMadeOrUsed looks for in the file afterwards.
        std::fputs("trace", file);
        std::fclose(file);
        return std::nullopt;
    }
    std::optional<std::string> TakeLock() {
        std::string reason;
        // The result is only tested, not stored: the tests ask whether the lock can be taken and
        // do not hold it.
        if (store.LockFolder(folder.Path().string(), reason))
            return std::nullopt;
        return reason;
    }
    fs::path Trace() const { return folder.Path() / "Zorvane_Debug.txt"; }
    fs::path Lock() const { return folder.Path() / "Zorvane.lock"; }

    TempFolder folder;
    // The links point in here, so a file made or changed through one shows up apart from the
    // folder's own files.
    TempFolder elsewhere;
    SystemFileStore store;
};

TEST_F(InPlaceFiles, PlantedLinksAndOtherFilesAreRefused) {
    const std::string secret = elsewhere.Write("secret.txt", "secret");
    // Never created by the test: an open that followed the link and was allowed to create would
    // make it.
    const fs::path missing = elsewhere.Path() / "missing.txt";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> plant;
        std::string reason;
    } plantings[] = {
        {"link to another folder's file",
         [&](const fs::path& at) { fs::create_symlink(secret, at); },
         "a symbolic link (not followed)"},
        {"link to a missing path", [&](const fs::path& at) { fs::create_symlink(missing, at); },
         "a symbolic link (not followed)"},
        {"link to /dev/null", [](const fs::path& at) { fs::create_symlink("/dev/null", at); },
         "a symbolic link (not followed)"},
        {"FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); },
         "not a regular file"},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }, "Is a directory"},
    };
    for (const auto& planting : plantings) {
        SCOPED_TRACE(planting.what);
        planting.plant(Trace());
        planting.plant(Lock());
        // A trace that opened would give nullopt, which equals no string, so this checks both the
        // refusal and its reason.
        EXPECT_EQ(OpenTrace(), planting.reason);
        // The lock's reason starts with the lock file's path, unlike the trace's, since the caller
        // of LockFolder names only the folder.
        EXPECT_EQ(TakeLock(), Lock().string() + ": " + planting.reason);
        EXPECT_EQ(ReadWholeFile(secret), "secret");
        EXPECT_FALSE(fs::exists(missing));
        EXPECT_EQ(FolderNames(elsewhere.Path()), std::vector<std::string>{"secret.txt"});
        // remove_all takes away the link itself and not its target, and also an own folder or
        // FIFO, so both names are free for the next planting.
        fs::remove_all(Trace());
        fs::remove_all(Lock());
    }
}

TEST_F(InPlaceFiles, RegularFilesAreMadeOrUsed) {
    EXPECT_EQ(OpenTrace(), std::nullopt);
    EXPECT_EQ(TakeLock(), std::nullopt);
    EXPECT_EQ(FolderNames(folder.Path()),
              (std::vector<std::string>{"Zorvane.lock", "Zorvane_Debug.txt"}));
    // Longer than "trace" on purpose: without truncation the file would read "traceder and longer
    // trace".
    folder.Write("Zorvane_Debug.txt", "an older and longer trace");
    EXPECT_EQ(OpenTrace(), std::nullopt);
    EXPECT_EQ(ReadWholeFile(Trace()), "trace");
}

// The lock file of a folder on a read-only file system: one that is there is locked for reading;
// without one the reason is the file system's, not the missing file's.
TEST_F(InPlaceFiles, ReadOnlyFileSystemGivesItsReason) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a file system";
    for (const bool lockFileThere : {true, false}) {
        SCOPED_TRACE(lockFileThere ? "with a lock file" : "without a lock file");
        // Each round has a mount point of its own, and the mount is gone from it once the child
        // ends.
        const fs::path mountPoint = folder.Path() / (lockFileThere ? "with" : "without");
        fs::create_directory(mountPoint);
        const int exitCode = RunInOwnMounts([&] {
            if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, nullptr) != 0)
                return 125;
            // The lock file has to be made while the file system is still writable, before the
            // remount below.
            if (lockFileThere)
                std::ofstream(mountPoint / "Zorvane.lock").close();
            if (mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return 125;
            std::string reason;
            const bool locked =
                SystemFileStore().LockFolder(mountPoint.string(), reason) != nullptr;
            const std::string expected =
                (mountPoint / "Zorvane.lock").string() + ": Read-only file system";
            // Locking must succeed exactly when the file was there. Without it, the reason must be
            // the read-only one and not "No such file or directory".
            if (locked != lockFileThere || (!locked && reason != expected)) {
                // A gtest check would be recorded only in the child, so the details go to stderr
                // and the verdict into the exit code.
                std::fprintf(stderr, "locked %d, reason %s\n", locked, reason.c_str());
                return 1;
            }
            return 0;
        });
        if (exitCode == 125)
            GTEST_SKIP() << "file systems cannot be mounted here";
        EXPECT_EQ(exitCode, 0);
    }
}

}  // namespace
