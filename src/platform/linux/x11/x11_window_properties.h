#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

// What this layer reads from X windows. A window that vanishes while it is read gives the empty
// answer (the error goes to the connection's error trap).

// The class part of WM_CLASS; nothing when the window has no WM_CLASS.
std::optional<std::string> WindowClassOf(Display* display, Window window);

// _NET_WM_NAME (UTF-8), else WM_NAME converted to UTF-8; nothing when the window has neither.
std::optional<std::string> WindowTitleOf(Display* display, Window window);

bool IsWindowViewable(Display* display, Window window);

// The window itself when it carries WM_STATE (a window manager manages it), else its first
// descendant that does, top of the stack first; 0 when none does.
Window ClientWindowWithin(Display* display, Window window);

// Whether a window manager that follows the Extended Window Manager Hints runs: the root's
// _NET_SUPPORTING_WM_CHECK names a window that names itself.
bool WindowManagerRunning(Display* display);

// The window the window manager names in _NET_ACTIVE_WINDOW; 0 when none.
Window ActiveWindow(Display* display);

// Whether a running window manager lists the hint in _NET_SUPPORTED.
bool WindowManagerSupports(Display* display, const char* hint);

// The top-level client windows, the top of the stack first: the window manager's client list
// when one runs, else the root's viewable children (each replaced by the client window inside
// it where one carries WM_STATE).
std::vector<Window> TopLevelClientWindows(Display* display);

// The parent of a window; 0 for the root or when the window is gone.
Window ParentOf(Display* display, Window window);
