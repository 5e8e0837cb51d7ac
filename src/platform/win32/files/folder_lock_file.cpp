// The installation's lock file on Windows: LockFileEx on its first byte.

#include "platform/folder_lock_file.h"

#include <windows.h>

#include "platform/win32/unique_handle.h"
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
    const std::wstring wide = Widen(path);
    // Full sharing lets other processes open the file too, so that they compete for the lock
    // instead of failing at the open.
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    UniqueHandle file(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShare, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Read access is enough for LockFileEx, so a user who may not write the file can still take
    // the lock.
    if (!file)
        file.Reset(CreateFileW(wide.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        reason = SystemErrorText(GetLastError());
        return nullptr;
    }
    return std::make_unique<LockedFile>(std::move(file));
}
