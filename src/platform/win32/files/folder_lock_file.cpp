// The installation's lock file on Windows: LockFileEx on its first byte.

#include "platform/folder_lock_file.h"

#include <windows.h>

#include "platform/win32/files/in_place_file.h"
#include "platform/win32/wide_text.h"

namespace {

class LockedFile : public FolderLockFile {
  public:
    explicit LockedFile(UniqueHandle file) : file_(std::move(file)) {}

    // Makes one attempt and returns at once, so any waiting is left to the caller; reason is
    // filled only for Failed.
    Attempt TryLock(std::string& reason) override {
        // The zeroed offset and the length of 1 name byte 0, which can be locked even in an empty
        // file just created by Open.
        OVERLAPPED at{};
        if (LockFileEx(file_.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &at))
            return Attempt::Locked;
        const DWORD error = GetLastError();
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
            return Attempt::Busy;
        reason = SystemErrorText(error);
        return Attempt::Failed;
    }

  private:
    UniqueHandle file_;  // closing it releases the lock
};

}  // namespace

std::unique_ptr<FolderLockFile> FolderLockFile::Open(const std::string& path, std::string& reason) {
    std::string why;
    UniqueHandle file = OpenInPlace(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, why);
    // When reading fails too, the first reason is the one that tells (a write-protected medium,
    // not the lock file that is not there).
    std::string ignored;
    if (!file)
        file = OpenInPlace(path, GENERIC_READ, OPEN_EXISTING, ignored);
    if (!file) {
        reason = why;
        return nullptr;
    }
    return std::make_unique<LockedFile>(std::move(file));
}
