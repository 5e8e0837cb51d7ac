#include "platform/linux/devices/launcher_results.h"

#include <errno.h>
#include <sys/stat.h>

namespace {

std::string ParentFolder(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

}  // namespace

bool IsFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

LaunchOutcome UnreachablePathResult(const std::string& path, int error) {
    switch (error) {
        case ENOENT:
            return IsFolder(ParentFolder(path)) ? LaunchOutcome::FileNotFound
                                                : LaunchOutcome::PathNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return LaunchOutcome::PathNotFound;
        case EACCES:
            return LaunchOutcome::AccessDenied;
        case ENOMEM:
            return LaunchOutcome::OutOfMemory;
        default:
            return LaunchOutcome::FileNotFound;
    }
}

LaunchOutcome SpawnFailureResult(int error) {
    switch (error) {
        case ENOEXEC:
            return LaunchOutcome::BadFormat;
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
            // The file itself was there: its interpreter or loader is missing.
            return LaunchOutcome::BadFormat;
        case EACCES:
        case EPERM:
            return LaunchOutcome::AccessDenied;
        case ENOMEM:
            return LaunchOutcome::OutOfMemory;
        case ETXTBSY:
            return LaunchOutcome::SharingViolation;
        default:
            return LaunchOutcome::OutOfResources;
    }
}
