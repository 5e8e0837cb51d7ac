#include "platform/linux/x11/x11_display.h"

#include "platform/linux/x11/x11_error_trap.h"

X11Display::~X11Display() {
    if (display_) {
        if (!X11ConnectionLost(display_))
            XSync(display_, False);  // errors of the last requests still land in the trap
        UnregisterX11Connection(display_);
        XCloseDisplay(display_);
    }
}

Display* X11Display::Get() {
    if (display_ && X11ConnectionLost(display_)) {  // the X server went away: try a new one
        UnregisterX11Connection(display_);
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    if (!display_) {
        display_ = XOpenDisplay(nullptr);
        if (display_) {
            RegisterX11Connection(display_);
        }
    }
    return display_;
}

void X11Display::DiscardEvents() {
    if (!display_) {
        return;
    }
    XEvent event;
    while (XPending(display_) > 0) {
        XNextEvent(display_, &event);
    }
}
