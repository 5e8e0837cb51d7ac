#pragma once

#include <X11/Xlib.h>

// A connection of this layer to the X server named by DISPLAY, opened at the first use (and
// tried again at the next use when that failed or when its server went away), registered with
// the error trap, closed at the end.
class X11Display {
  public:
    X11Display() = default;
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    // The open connection, or null when no X server can be reached.
    Display* Get();

    // Throws away the events queued on the connection. Connections that only send requests
    // still receive events every client gets (keyboard map changes); this keeps them from piling
    // up.
    void DiscardEvents();

  private:
    Display* display_ = nullptr;
};
