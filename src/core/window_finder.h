#pragma once

#include <cstdint>
#include <string>

// Identifies a top-level window of the desktop; 0 is no window.
using WindowId = std::uint64_t;

class WindowFinder {
  public:
    virtual ~WindowFinder() = default;
    // Null class or title means "any". Returns 0 when no window fits.
    virtual WindowId FindTopWindow(const std::string* windowClass, const std::string* title) = 0;
    // Brings the window to the front; false when that failed.
    virtual bool ActivateWindow(WindowId window) = 0;
};
