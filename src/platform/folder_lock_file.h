#pragma once

#include <memory>
#include <string>

// The installation's lock file, opened by each system in its own way; the lock is on the whole
// file, for this process, and is released when the object is destroyed.
class FolderLockFile {
  public:
    enum class Attempt { Locked, Busy, Failed };

    virtual ~FolderLockFile() = default;
    // Opens or makes the file; one that may not be written (left by an administrator, a read-only
    // folder) is opened for reading. A symbolic link under the name is neither followed nor
    // replaced, and only a regular file is locked. Null, with the reason, when neither works: the
    // reason the file could not be opened for writing.
    static std::unique_ptr<FolderLockFile> Open(const std::string& path, std::string& reason);
    // Tries once, without waiting: Busy while another process holds the lock.
    virtual Attempt TryLock(std::string& reason) = 0;
};
