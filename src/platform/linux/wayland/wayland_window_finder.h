#pragma once

#include <string>

#include "core/window_finder.h"
#include "platform/linux/per_thread.h"
#include "platform/window_list.h"

class ForeignToplevels;

// Finds the compositor's windows by app id (the class) and title, activates and lists them,
// through foreign-toplevel management (wlroots compositors). Each calling thread uses a Wayland
// connection of its own; a window id is valid on the thread that found it.
class WaylandWindowFinder : public WindowFinder, public WindowLister {
  public:
    WaylandWindowFinder();
    ~WaylandWindowFinder() override;

    WindowId FindTopWindow(const std::string* windowClass, const std::string* title) override;
    bool ActivateWindow(WindowId window) override;
    // In the order the compositor announced them; nothing when it cannot be reached.
    std::optional<std::vector<ListedWindow>> ListWindows() override;

  private:
    PerThread<ForeignToplevels> toplevels_;
};
