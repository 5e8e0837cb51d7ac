#pragma once

#include <string>
#include <vector>

#include "core/application_launcher.h"

// Command lines and desktop entries, started as the launcher starts programs (launcher_spawn.h):
// an argument vector, never a shell.

// A program found and its arguments, ready to start; or why it cannot start (outcome).
struct PreparedStart {
    LaunchOutcome outcome = LaunchOutcome::Opened;
    std::string program;                 // the path that is executed
    std::vector<std::string> arguments;  // arguments[0] as the command line wrote the program
    std::string workingFolder;           // empty: the program's own working directory
};

// The program of arguments[0], found as a command line finds it (below); arguments are kept.
PreparedStart FindProgram(const std::vector<std::string>& arguments,
                          const std::string& workingFolder);

// The command line split by SplitCommandLine, its program found: a name with a slash is a path
// (relative ones from the working directory), any other name is looked up on PATH. A blank line
// or a program not found is FileNotFound, a path whose folder is missing PathNotFound, a program
// found only without execute permission AccessDenied, an unclosed quote UnclosedQuote.
PreparedStart PrepareCommandLine(const std::string& text);

// The Exec line of the desktop entry file at path, by the same rules; its Path is the working
// folder (PathNotFound when missing). Terminal=true runs it in x-terminal-emulator -e (NoTerminal
// when there is none). An entry that is not an application with an Exec line is BadFormat.
PreparedStart PrepareDesktopEntry(const std::string& path);

// Starts what was prepared, or returns why it was not.
LaunchOutcome StartPrepared(const PreparedStart& start);

// Whether path names a desktop entry file by its extension.
bool IsDesktopEntryPath(const std::string& path);
