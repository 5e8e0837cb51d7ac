#include "platform/linux/devices/launcher.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "platform/linux/devices/launcher_commands.h"
#include "platform/linux/devices/launcher_results.h"
#include "platform/linux/devices/launcher_spawn.h"

namespace {

// The first bytes of a regular file (fewer when it is shorter); nothing when it cannot be read.
std::optional<std::string> ReadFileStart(const std::string& path) {
    // O_NONBLOCK: a FIFO put in the file's place since the check must not block the caller.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    // Four bytes hold the longest mark IsProgram looks for. An empty file gives an empty string,
    // not nullopt, and so goes to xdg-open instead of being reported as AccessDenied.
    char bytes[4];
    ssize_t count;
    do {
        count = read(fd, bytes, sizeof bytes);
    } while (count < 0 && errno == EINTR);
    close(fd);
    if (count < 0)
        return std::nullopt;
    return std::string(bytes, static_cast<std::size_t>(count));
}

// The ELF mark is written as two literals because "\x7fELF" in one piece would take the E as a
// further hexadecimal digit.
bool IsProgram(const std::string& start) {
    return start.starts_with(
               "\x7f"
               "ELF") ||
           start.starts_with("#!");
}

// AT_EACCESS tests the effective user and group, which also decide when the file is opened or
// executed; the default would test the real ones.
bool Permits(const std::string& path, int mode) {
    return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// The outcome for xdg-open's wait status.
LaunchOutcome OpenerResult(int status) {
    if (!WIFEXITED(status))
        return LaunchOutcome::NoAssociation;
    switch (WEXITSTATUS(status)) {
        case 0:
            return LaunchOutcome::Opened;
        case 2:
            return LaunchOutcome::FileNotFound;
        default:
            return LaunchOutcome::NoAssociation;
    }
}

LaunchOutcome StartProgram(const std::string& path) {
    // No PATH search: a bare name such as "tool" must mean the file in the working directory that
    // OpenFile has just checked, not a command of the same name.
    SpawnResult child = SpawnChild(path, {path}, false);
    if (child.error != 0)
        return SpawnFailureResult(child.error);
    ReapChildLater(child.pid);
    return LaunchOutcome::Opened;
}

}  // namespace

SystemLauncher::SystemLauncher(std::chrono::milliseconds openerWait) : openerWait_(openerWait) {}

LaunchOutcome SystemLauncher::OpenFile(const std::string& path) {
    if (path.empty())
        return LaunchOutcome::FileNotFound;
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return StartPrepared(PrepareCommandLine(path));  // no such file: a command line
    if (!S_ISREG(status.st_mode)) {
        if (!Permits(path, R_OK))
            return LaunchOutcome::AccessDenied;
        return OpenWithAssociatedProgram(path);
    }
    std::optional<std::string> start = ReadFileStart(path);
    if (!start)
        return LaunchOutcome::AccessDenied;
    if (!IsProgram(*start) && IsDesktopEntryPath(path))
        return StartPrepared(PrepareDesktopEntry(path));  // never opened in an editor
    if (!IsProgram(*start))
        return OpenWithAssociatedProgram(path);
    if (!Permits(path, X_OK))
        return LaunchOutcome::AccessDenied;
    return StartProgram(path);
}

LaunchOutcome SystemLauncher::OpenWithAssociatedProgram(const std::string& path) {
    // A relative path goes as "./NAME": "-n.txt" would read as an option, "mailto:x@example.com"
    // or "https:notes" as a URL.
    std::string argument = path.starts_with('/') ? path : "./" + path;
    SpawnResult child = SpawnChild("xdg-open", {"xdg-open", argument}, true);
    if (child.error == ENOENT)
        return LaunchOutcome::NoAssociation;  // no opener installed
    if (child.error != 0)
        return SpawnFailureResult(child.error);
    std::optional<int> status = WaitForChild(child.pid, openerWait_);
    if (!status) {
        ReapChildLater(child.pid);
        return LaunchOutcome::Opened;
    }
    return OpenerResult(*status);
}

LaunchOutcome CheckLaunchTarget(const std::string& text) {
    if (text.empty())
        return LaunchOutcome::FileNotFound;
    struct stat status;
    if (stat(text.c_str(), &status) != 0)
        return PrepareCommandLine(text).outcome;
    if (S_ISREG(status.st_mode) && IsDesktopEntryPath(text))
        return PrepareDesktopEntry(text).outcome;
    return LaunchOutcome::Opened;
}
