#pragma once

#include <string>

// What opening a program or document came to. Every failure but OtherFailure has a message of
// its own.
enum class LaunchOutcome {
    Opened,
    OutOfResources,
    FileNotFound,
    PathNotFound,
    AccessDenied,
    OutOfMemory,
    BadFormat,
    SharingViolation,
    NoAssociation,  // no program opens such a document
    UnclosedQuote,  // a command line whose double quote is not closed
    NoTerminal,     // a desktop entry for a terminal, and no terminal emulator to run it in
    OtherFailure,
};

class ApplicationLauncher {
  public:
    virtual ~ApplicationLauncher() = default;
    // Opens a program or document, or starts a command line (a text that names no existing
    // file).
    virtual LaunchOutcome OpenFile(const std::string& path) = 0;
};
