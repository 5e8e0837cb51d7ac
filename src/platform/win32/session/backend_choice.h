#pragma once

#include <string>

#include "platform/session_choice.h"

// The backends of a Windows session: one for each capability, so the choice only names them.
struct BackendChoice {
    bool dryRun = false;  // nothing types; the windows are still listed
};

// What serves each capability on Windows, and why.
Chosen TypingBackend(const BackendChoice& choice);
Chosen WindowsBackend(const BackendChoice& choice);
Chosen HotKeysBackend();

// "session: windows", then the typing and the windows backends, a line each.
std::string DescribeBackends(const BackendChoice& choice);
