#pragma once

#include "core/window_finder.h"

// Top-level windows by class and title (as FindWindow compares them: whole, without regard to
// case), the topmost first; activated with the steps the foreground lock allows a background
// program.
class TopWindowFinder : public WindowFinder {
  public:
    WindowId FindTopWindow(const std::string* windowClass, const std::string* title) override;
    bool ActivateWindow(WindowId window) override;
};
