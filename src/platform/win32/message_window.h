#pragma once

#include <windows.h>

// A message-only window of the calling thread, whose messages (posted by the system, as WM_HOTKEY
// or a notification icon's) the thread's message loop hands to procedure. The class is
// registered by the first call; null when the window cannot be made.
HWND MakeMessageWindow(const wchar_t* className, WNDPROC procedure);
