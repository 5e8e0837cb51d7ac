// The data files through the Win32 file API: replacement in one step, failures that leave the
// old bytes, non-ASCII paths, file identity and the installation's lock between processes.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/system_file_store.h"
#include "platform/win32/wide_text.h"
#include "support/folder_contents.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Fixture that runs SystemFileStore on real files in a temporary folder and checks the outcome by
// reading the folder itself. GoogleTest builds a new fixture for each test, so an injected fault
// or a held lock does not carry over to the next.
class Win32FileStore : public testing::Test {
  protected:
    std::string Folder() const { return Narrow(folder.Path().wstring()); }

    TempFolder folder;
    SystemFileStore store;
    std::string reason;
    const std::string oldBytes = "old contents\r\n";
    // Far longer than the 14 old bytes, so neither a partial write nor a mixture can pass for the
    // old or the new contents.
    const std::string newBytes = std::string(100000, 'n');
};

TEST_F(Win32FileStore, ReplacesOldAndNewFilesAndLeavesNoTemporary) {
    const std::string path = folder.Write("Remote.dat", oldBytes);
    ASSERT_TRUE(store.ReplaceWhole(path, newBytes, reason)) << reason;
    EXPECT_EQ(ReadWholeFile(path), newBytes);
    const std::string fresh = Folder() + "/Zorvane.ini";
    ASSERT_TRUE(store.ReplaceWhole(fresh, "[Settings]\r\n", reason)) << reason;
    EXPECT_EQ(ReadWholeFile(fs::path(Widen(fresh))), "[Settings]\r\n");
    // Compares the whole listing, so a leftover staged copy would show up as an extra name.
    EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::string>{"Remote.dat", "Zorvane.ini"}));
}

TEST_F(Win32FileStore, FailuresLeaveTheOldBytesAndNoTemporaryFile) {
    const std::string path = folder.Write("Remote.dat", oldBytes);
    // The rounds share one file: bytes damaged under one fault would also fail the rounds after
    // it.
    for (auto fault : {SystemFileStore::Fault::Write, SystemFileStore::Fault::Sync,
                       SystemFileStore::Fault::Rename}) {
        store.injectedFault = fault;
        EXPECT_FALSE(store.ReplaceWhole(path, newBytes, reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(ReadWholeFile(path), oldBytes);
    }
    // A rename fault leaves the staged copy to its caller, which removes it.
    store.injectedFault = SystemFileStore::Fault::NoFault;
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"Remote.dat"});
}

TEST_F(Win32FileStore, ReadOnlyFileIsRefusedAndKept) {
    const std::string path = folder.Write("Remote.dat", oldBytes);
    SetFileAttributesW(Widen(path).c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(store.ReplaceWhole(path, newBytes, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadWholeFile(path), oldBytes);
    // Windows does not delete a file marked read-only, so the attribute is cleared before the
    // folder is cleaned up. The checks above are EXPECTs, so this line runs even when they fail.
    SetFileAttributesW(Widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FileStore, ReadsBoundedRegularFilesUnderNonAsciiNames) {
    // Spelled as UTF-8 bytes so that the source file's encoding plays no part: 19 bytes for 16
    // characters.
    const std::string name = "Fernbedienung \xC3\xBC\xE2\x82\xAC";  // ü and €
    const std::string path = Folder() + "/" + name + ".dat";
    ASSERT_TRUE(store.ReplaceWhole(path, oldBytes, reason)) << reason;
    FileRead read = store.ReadFile(path, 1000);
    EXPECT_EQ(read.status, FileRead::Status::Read);
    EXPECT_EQ(read.bytes, oldBytes);

    // The limit counts bytes: 14 bytes against a limit of 4 are refused as a whole, not cut to the
    // first four.
    EXPECT_EQ(store.ReadFile(path, 4).status, FileRead::Status::Unusable);
    EXPECT_EQ(store.ReadFile(Folder() + "/absent.dat", 1000).status, FileRead::Status::Missing);
    FileRead folderRead = store.ReadFile(Folder(), 1000);
    EXPECT_EQ(folderRead.status, FileRead::Status::Unusable);
    EXPECT_FALSE(folderRead.reason.empty());
}

TEST_F(Win32FileStore, IdentityChangesWithEveryReplacement) {
    const std::string path = folder.Write("Remote.dat", oldBytes);
    const std::optional<FileIdentity> before = store.Identify(path);
    ASSERT_TRUE(before);
    EXPECT_EQ(store.ReadFile(path, 1000).identity, *before);
    // Writes the same bytes again, so a changed identity cannot come from a different size or
    // content.
    ASSERT_TRUE(store.ReplaceWhole(path, oldBytes, reason)) << reason;
    EXPECT_NE(store.Identify(path), before);
    EXPECT_FALSE(store.Identify(Folder() + "/absent.dat"));
}

TEST_F(Win32FileStore, LinkAndRemove) {
    const std::string path = folder.Write("Remote.dat", oldBytes);
    ASSERT_TRUE(store.LinkFile(path, Folder() + "/aside.dat", reason)) << reason;
    EXPECT_EQ(ReadWholeFile(folder.Path() / "aside.dat"), oldBytes);
    EXPECT_TRUE(store.RemoveFile(Folder() + "/aside.dat", reason)) << reason;
    EXPECT_TRUE(store.RemoveFile(Folder() + "/aside.dat", reason)) << "absent is removed";
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"Remote.dat"});
}

// The debug trace is made or emptied; a symbolic link under its name or the lock file's is
// neither followed nor replaced.
TEST_F(Win32FileStore, TraceAndLockAreNeverOpenedThroughALink) {
    const std::string trace = Folder() + "/Zorvane_Debug.txt";
    // At 25 characters against the 5 written below, a file opened without being emptied would keep
    // a visible tail.
    folder.Write("Zorvane_Debug.txt", "an older and longer trace");
    std::FILE* file = store.OpenForWriting(trace, reason);
    ASSERT_NE(file, nullptr) << reason;
    std::fputs("trace", file);
    // Closing flushes the buffered text for the read below and lets go of the file before it is
    // removed.
    std::fclose(file);
    EXPECT_EQ(ReadWholeFile(folder.Path() / "Zorvane_Debug.txt"), "trace");
    fs::remove(folder.Path() / "Zorvane_Debug.txt");

    const fs::path secret = folder.Write("elsewhere/secret.txt", "secret");
    std::error_code error;
    for (const char* name : {"Zorvane_Debug.txt", "Zorvane.lock"})
        fs::create_symlink(secret, folder.Path() / name, error);
    // Windows may refuse symbolic links to an account without the privilege or developer mode.
    if (error)
        GTEST_SKIP() << "no symbolic links here: " << error.message();
    EXPECT_EQ(store.OpenForWriting(trace, reason), nullptr);
    EXPECT_EQ(reason, "a symbolic link (not followed)");
    EXPECT_FALSE(store.LockFolder(Folder(), reason));
    EXPECT_EQ(reason, Folder() + "/Zorvane.lock: a symbolic link (not followed)");
    // An open that followed the link would have emptied this file even without writing to it.
    EXPECT_EQ(ReadWholeFile(secret), "secret");
}

// The lock is the process's: a second hold in this process succeeds at once; another process
// (this test program started again, asked to take the lock) waits, and gives up at its limit.
TEST_F(Win32FileStore, LockExcludesAnotherProcessOnly) {
    std::unique_ptr<FolderLock> held = store.LockFolder(Folder(), reason);
    ASSERT_TRUE(held) << reason;
    // This second hold is a temporary that ends with the statement. The first must outlast it, or
    // the other process would get the lock.
    EXPECT_TRUE(store.LockFolder(Folder(), reason)) << reason;

    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The path is quoted because it may contain spaces, and the filter keeps the child from
    // running this test and starting children of its own. CreateProcessW may write into the
    // command line, hence a modifiable string.
    std::wstring command =
        L"\"" + std::wstring(self) + L"\" --gtest_filter=LockFromAnotherProcess.*";
    // Must be set before the start, since the child gets a copy of this process's environment.
    SetEnvironmentVariableW(L"ZORVANE_LOCK_FOLDER", folder.Path().wstring().c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process));
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    // Starts as a failure, so an exit code that could not be read does not pass.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // A null value deletes the variable, so LockFromAnotherProcess skips itself when its turn
    // comes in this process.
    SetEnvironmentVariableW(L"ZORVANE_LOCK_FOLDER", nullptr);
    EXPECT_EQ(exitCode, 0u) << "the other process got the lock, or failed otherwise";
}

// The child's half of the test above: it passes when the lock is refused, which the parent sees as
// exit code 0.
TEST(LockFromAnotherProcess, GivesUpWhileItIsHeld) {
    wchar_t folder[MAX_PATH];
    if (!GetEnvironmentVariableW(L"ZORVANE_LOCK_FOLDER", folder, MAX_PATH))
        GTEST_SKIP() << "run by LockExcludesAnotherProcessOnly";
    SystemFileStore store;
    // Gives up after 300 ms, well within the 30 seconds the parent waits.
    store.lockWait.limit = std::chrono::milliseconds(300);
    std::string reason;
    EXPECT_FALSE(store.LockFolder(Narrow(folder), reason));
    EXPECT_NE(reason.find("held by another Zorvane"), std::string::npos) << reason;
}

}  // namespace
