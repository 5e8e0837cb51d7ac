// The session's one desktop program on Linux without a session bus: a lock on a file of the
// user's runtime folder, and a local socket beside it, both named after the display.

#include "platform/session_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// True when folder is a real folder of the user's that nobody else may use.
bool IsPrivateFolder(const char* folder) {
    struct stat facts {};
    return lstat(folder, &facts) == 0 && S_ISDIR(facts.st_mode) && facts.st_uid == getuid() &&
           (facts.st_mode & 077) == 0;
}

// The user's own folder for sockets: $XDG_RUNTIME_DIR, or else a folder of /tmp made for the user
// alone, and refused when it is not. The socket and the lock file are the user's only in either.
std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && IsPrivateFolder(runtime))
        return runtime;
    const std::string folder = "/tmp/zorvane-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    if (IsPrivateFolder(folder.c_str()))
        return folder;
    // Someone else made it first: a folder of this process's own keeps the socket and the lock
    // private, though another program of the session will not find them there.
    static const std::string own = [] {
        std::string pattern = "/tmp/zorvane-" + std::to_string(getuid()) + "-XXXXXX";
        return mkdtemp(pattern.data()) ? pattern : std::string("/nonexistent");
    }();
    return own;
}

// The session as the display names it ("wayland-0", ":1"), in characters fit for a file name.
std::string SessionWord() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (!display || !*display)
        display = std::getenv("DISPLAY");
    std::string word = display && *display ? display : "nodisplay";
    for (char& c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            c = '_';
    return word;
}

}  // namespace

bool ClaimSessionInstance() {
    const std::string lockFile = SessionControlName() + ".lock";
    const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;  // nobody can hold it either; the channel then tells what is wrong
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;  // the descriptor stays open, and the claim with it, until the process ends
    close(fd);
    return false;
}

std::string SessionControlName() {
    return RuntimeFolder() + "/zorvane-control-" + SessionWord();
}
