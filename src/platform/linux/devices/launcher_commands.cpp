#include "platform/linux/devices/launcher_commands.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "commands/command_line.h"
#include "platform/linux/devices/desktop_entry.h"
#include "platform/linux/devices/launcher_results.h"
#include "platform/linux/devices/launcher_spawn.h"

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// PATH, or the system's default search path when it is not set.
std::string SearchPath() {
    if (const char* path = getenv("PATH"))
        return path;
    char fallback[256] = "/usr/local/bin:/usr/bin:/bin";
    confstr(_CS_PATH, fallback, sizeof fallback);
    return fallback;
}

// A program given by its path, relative ones from the working folder it starts in.
PreparedStart ProgramAtPath(const std::string& name, const std::string& workingFolder) {
    PreparedStart found;
    found.program =
        name.starts_with('/') || workingFolder.empty() ? name : workingFolder + "/" + name;
    struct stat status;
    if (stat(found.program.c_str(), &status) != 0)
        found.outcome = UnreachablePathResult(found.program, errno);
    else if (!IsExecutableFile(found.program))
        found.outcome = LaunchOutcome::AccessDenied;
    return found;
}

// A program looked up on PATH as execvp does: the first executable file of that name; an empty
// element is the working directory.
PreparedStart ProgramOnPath(const std::string& name) {
    PreparedStart found;
    found.outcome = LaunchOutcome::FileNotFound;
    const std::string path = SearchPath();
    std::string::size_type begin = 0;
    for (;;) {
        const std::string::size_type end = path.find(':', begin);
        std::string folder = path.substr(begin, end == std::string::npos ? end : end - begin);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (IsExecutableFile(candidate)) {
            found.outcome = LaunchOutcome::Opened;
            found.program = candidate;
            return found;
        }
        if (access(candidate.c_str(), F_OK) == 0)
            found.outcome = LaunchOutcome::AccessDenied;  // kept unless a later one runs
        if (end == std::string::npos)
            return found;
        begin = end + 1;
    }
}

PreparedStart Failed(LaunchOutcome outcome) {
    PreparedStart start;
    start.outcome = outcome;
    return start;
}

// The argument vector that runs arguments in a terminal emulator.
PreparedStart InTerminal(const PreparedStart& start) {
    std::vector<std::string> wrapped{"x-terminal-emulator", "-e"};
    wrapped.insert(wrapped.end(), start.arguments.begin(), start.arguments.end());
    PreparedStart terminal = FindProgram(wrapped, start.workingFolder);
    if (terminal.outcome != LaunchOutcome::Opened)
        return Failed(LaunchOutcome::NoTerminal);
    return terminal;
}

}  // namespace

PreparedStart FindProgram(const std::vector<std::string>& arguments,
                          const std::string& workingFolder) {
    PreparedStart start;
    if (arguments.empty() || arguments[0].empty()) {
        start.outcome = LaunchOutcome::FileNotFound;
        return start;
    }
    const std::string& name = arguments[0];
    start = name.find('/') != std::string::npos ? ProgramAtPath(name, workingFolder)
                                                : ProgramOnPath(name);
    start.arguments = arguments;
    start.workingFolder = workingFolder;
    return start;
}

PreparedStart PrepareCommandLine(const std::string& text) {
    CommandLine line = SplitCommandLine(text);
    if (line.unclosedQuote)
        return Failed(LaunchOutcome::UnclosedQuote);
    return FindProgram(line.arguments, {});
}

PreparedStart PrepareDesktopEntry(const std::string& path) {
    std::optional<DesktopEntry> entry = ReadDesktopEntry(path);
    if (!entry || entry->type != "Application" || entry->exec.empty())
        return Failed(LaunchOutcome::BadFormat);
    if (!entry->path.empty() && !IsFolder(entry->path))
        return Failed(LaunchOutcome::PathNotFound);
    CommandLine line = SplitCommandLine(entry->exec);
    if (line.unclosedQuote)
        return Failed(LaunchOutcome::UnclosedQuote);
    if (line.arguments.empty())
        return Failed(LaunchOutcome::BadFormat);
    PreparedStart start = FindProgram(line.arguments, entry->path);
    if (start.outcome == LaunchOutcome::Opened && entry->terminal)
        return InTerminal(start);
    return start;
}

LaunchOutcome StartPrepared(const PreparedStart& start) {
    if (start.outcome != LaunchOutcome::Opened)
        return start.outcome;
    // The child changes its folder before it executes the program: a relative path would be
    // taken from there.
    std::string program = start.program;
    std::error_code noFolder;
    if (!start.workingFolder.empty() && !program.starts_with('/'))
        program = std::filesystem::absolute(program, noFolder).string();
    SpawnResult child = SpawnChild(program, start.arguments, false, start.workingFolder);
    if (child.error != 0)
        return SpawnFailureResult(child.error);
    ReapChildLater(child.pid);
    return LaunchOutcome::Opened;
}

bool IsDesktopEntryPath(const std::string& path) {
    return path.ends_with(".desktop");
}
