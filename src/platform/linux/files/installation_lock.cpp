#include "platform/linux/files/installation_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

InstallationLock::InstallationLock(const std::string& folder) {
    const std::string path = folder + "/Zorvane.lock";
    fd_ = UniqueFd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644));
    if (!fd_)
        fd_ = UniqueFd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd_)
        return;
    while (flock(fd_.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            fd_.Reset();
            return;
        }
    }
}
