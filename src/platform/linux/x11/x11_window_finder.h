#pragma once

#include <string>

#include "core/window_finder.h"
#include "platform/linux/per_thread.h"
#include "platform/window_list.h"

class X11Display;

// Finds top-level windows of the X session by class and title and brings them to the front, and
// lists them. Each calling thread uses an X connection of its own.
class X11WindowFinder : public WindowFinder, public WindowLister {
  public:
    X11WindowFinder();
    ~X11WindowFinder() override;

    // The first top-level client window, top of the stack first, whose class (the class part
    // of WM_CLASS) and title (_NET_WM_NAME or WM_NAME) equal the given ones exactly; a null
    // string matches any. 0 when none fits.
    WindowId FindTopWindow(const std::string* windowClass, const std::string* title) override;

    // Through the window manager (_NET_ACTIVE_WINDOW), waiting up to 200 ms for the focus to
    // arrive; without a window manager the window is raised and given the focus when it is
    // viewable. False when the window did not get the focus.
    bool ActivateWindow(WindowId window) override;

    // The top-level client windows in the order FindTopWindow looks at them.
    std::optional<std::vector<ListedWindow>> ListWindows() override;

  private:
    PerThread<X11Display> displays_;
};
