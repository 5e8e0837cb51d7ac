#pragma once

#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The desktop program's command line.
struct ProgramOptions {
    std::optional<std::string> device;   // a device in place of the configured port
    std::optional<std::string> replay;   // a recording played in real time instead
    std::optional<std::string> dataDir;  // the data directory (the working directory otherwise)
    bool dryRun = false;                 // actions printed on standard output, not done
    bool userData = false;               // the per-user data folder as the data directory
    bool exact = false;                  // toggle twins off: only the learned durations match
    // --next-group / --previous-group / --group: the method of the running program to call,
    // with its arguments, then end.
    std::string controlCall;
    std::vector<std::string> controlArguments;
    bool diagnose = false;  // print the backends chosen for this session and end
};

struct ParsedCommandLine {
    ProgramOptions options;
    // Set when the program is to end at once: after --help, --version or a wrong option.
    std::optional<int> exitCode;
};

// Parses the arguments (the program name first). --help and --version print their text and
// give exit code 0; a wrong option prints its error and gives 2. hotKeyTexts names the group
// hot-keys for --help; it is asked only then.
ParsedCommandLine ParseCommandLine(const QStringList& arguments,
                                   const std::function<QString()>& hotKeyTexts);
