#pragma once

#include <shared_mutex>

// Guards the key library (keys/key_library.h) and the command table (commands/command_table.h)
// together: every change of either holds it exclusively for the whole change; the recognition
// worker holds it shared once per duration. Nobody holds it while keys are typed, a program is
// started, a message box is open or the user-interface thread is called.
extern std::shared_mutex g_libraryLock;
