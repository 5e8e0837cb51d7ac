#include "platform/linux/files/in_place_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char kNotRegular[] = "not a regular file";

// Why the open failed with `error`: the link or the kind of file at the path, when that is why.
std::string OpenFailure(const std::string& path, int error) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        return kSymbolicLinkRefused;
    if (error != EISDIR && lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return kNotRegular;
    return std::strerror(error);
}

}  // namespace

UniqueFd OpenInPlace(const std::string& path, int flags, mode_t mode, std::string& reason) {
    // O_NONBLOCK keeps a FIFO under the name from holding the open up; a regular file ignores it.
    UniqueFd fd(open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode));
    if (!fd) {
        reason = OpenFailure(path, errno);
        return fd;
    }
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0) {
        reason = std::strerror(errno);
        return UniqueFd();
    }
    if (!S_ISREG(info.st_mode)) {
        reason = kNotRegular;
        return UniqueFd();
    }
    return fd;
}
