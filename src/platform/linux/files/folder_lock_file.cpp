// The installation's lock file on Linux: flock on the whole file.

#include "platform/folder_lock_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/files/in_place_file.h"

namespace {

// Owns the open lock file; opening it takes no lock, TryLock does.
class FlockFile : public FolderLockFile {
  public:
    explicit FlockFile(UniqueFd fd) : fd_(std::move(fd)) {}

    // Makes one attempt without waiting. reason is filled in only for Failed, so callers must not
    // read it after Busy.
    Attempt TryLock(std::string& reason) override {
        if (flock(fd_.Get(), LOCK_EX | LOCK_NB) == 0)
            return Attempt::Locked;
        // A call cut short by a signal says nothing about the lock, so it counts as Busy and may
        // be tried again.
        if (errno == EWOULDBLOCK || errno == EINTR)
            return Attempt::Busy;
        reason = std::strerror(errno);
        return Attempt::Failed;
    }

  private:
    UniqueFd fd_;  // closing it releases the lock
};

}  // namespace

std::unique_ptr<FolderLockFile> FolderLockFile::Open(const std::string& path, std::string& reason) {
    std::string why;
    UniqueFd fd = OpenInPlace(path, O_RDWR | O_CREAT, 0644, why);
    // When reading fails too, the first reason is the one that tells (a read-only file system,
    // not the lock file that is not there).
    std::string ignored;
    if (!fd)
        fd = OpenInPlace(path, O_RDONLY, 0, ignored);
    if (!fd) {
        reason = why;
        return nullptr;
    }
    return std::make_unique<FlockFile>(std::move(fd));
}
