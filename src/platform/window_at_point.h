#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The window a user points at, for the target-window picker.
struct PointedWindow {
    std::uint64_t window = 0;
    std::string title;        // _NET_WM_NAME or WM_NAME, UTF-8
    std::string windowClass;  // the class part of WM_CLASS
};

// The innermost window at a point of the screen (physical pixels) that has a title or a class;
// over a window manager's frame, the client window inside it. Nothing when no such window is
// there or the window system does not tell (on Linux, no X server can be reached).
std::optional<PointedWindow> WindowAt(int x, int y);

// The same for the point where the pointer is now.
std::optional<PointedWindow> WindowUnderPointer();
