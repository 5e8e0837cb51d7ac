/*
 * Finds, lists and activates top-level windows over an X connection kept for each calling thread.
 * Finding and listing walk the same window list and read class and title window by window.
 * Activation asks the window manager and polls until the focus is seen to arrive, or raises and
 * focuses the window directly where the request is not supported. Past its early checks, each
 * operation discards the connection's events before it returns.
 */
#include "platform/linux/x11/x11_window_finder.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

#include "platform/linux/x11/x11_display.h"
#include "platform/linux/x11/x11_error_trap.h"
#include "platform/linux/x11/x11_window_properties.h"

namespace {

constexpr auto kFocusWait = std::chrono::milliseconds(200);
constexpr auto kFocusPoll = std::chrono::milliseconds(5);

// A missing value counts as an empty string, so a wanted "" also matches a window without that
// property.
bool Matches(const std::optional<std::string>& value, const std::string* wanted) {
    return !wanted || value.value_or("") == *wanted;
}

// The server's current time, learnt from a property change on a window made for it.
Time ServerTime(Display* display) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    Window window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0,
                                  InputOnly, CopyFromParent, CWEventMask, &attributes);
    Atom property = XInternAtom(display, "_ZORVANE_TIMESTAMP", False);
    // Appending no data changes nothing in the property, yet the server still reports it with a
    // PropertyNotify that carries its time. The event mask was set when the window was created;
    // without it the blocking wait below would not end.
    XChangeProperty(display, window, property, property, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    XDestroyWindow(display, window);
    return event.xproperty.time;
}

// Either sign is enough: the window manager names the window as active, or the input focus lies on
// it or on one of its descendants.
bool FocusArrived(Display* display, Window window) {
    if (ActiveWindow(display) == window) {
        return true;
    }
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    // The focus is often on a child window, so the walk goes upwards. It stops at the two special
    // values that are not windows, or above the root, where ParentOf gives 0.
    for (Window w = focus; w != 0 && w != PointerRoot; w = ParentOf(display, w)) {
        if (w == window) {
            return true;
        }
    }
    return false;
}

bool ActivateThroughWindowManager(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // source indication: a pager or similar tool acting for the user
    // Window managers may ignore a request that looks older than the user's last activity, so a
    // real server time is sent.
    event.xclient.data.l[1] = static_cast<long>(ServerTime(display));
    event.xclient.data.l[2] = 0;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    auto deadline = std::chrono::steady_clock::now() + kFocusWait;
    // Sending the message proves nothing, since the window manager may refuse it; only the
    // observed focus counts. The focus is tested before the deadline, so a window that is already
    // active returns without a sleep.
    while (!FocusArrived(display, window)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kFocusPoll);
    }
    return true;
}

bool RaiseAndFocus(Display* display, Window window) {
    // Setting the focus to a window that is not viewable is a BadMatch error. The window can still
    // change after this test, so the trap's result decides.
    if (!IsWindowViewable(display, window)) {
        return false;
    }
    X11ErrorTrap trap(display);
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    return trap.Sync() == Success;
}

}  // namespace

X11WindowFinder::X11WindowFinder() = default;

X11WindowFinder::~X11WindowFinder() = default;

WindowId X11WindowFinder::FindTopWindow(const std::string* windowClass, const std::string* title) {
    X11Display& connection = displays_.ForThisThread();
    Display* display = connection.Get();
    if (!display) {
        return 0;
    }
    WindowId found = 0;
    for (Window window : TopLevelClientWindows(display)) {
        if (Matches(WindowClassOf(display, window), windowClass) &&
            Matches(WindowTitleOf(display, window), title)) {
            found = window;
            break;
        }
    }
    connection.DiscardEvents();
    return found;
}

bool X11WindowFinder::ActivateWindow(WindowId window) {
    X11Display& connection = displays_.ForThisThread();
    Display* display = connection.Get();
    if (!display || window == 0) {
        return false;
    }
    bool activated = WindowManagerSupports(display, "_NET_ACTIVE_WINDOW")
                         ? ActivateThroughWindowManager(display, window)
                         : RaiseAndFocus(display, window);
    connection.DiscardEvents();
    return activated;
}

// No value means there is no display, while an empty list means no windows were found. Windows
// without a class or title are listed with empty strings.
std::optional<std::vector<ListedWindow>> X11WindowFinder::ListWindows() {
    X11Display& connection = displays_.ForThisThread();
    Display* display = connection.Get();
    if (!display)
        return std::nullopt;
    std::vector<ListedWindow> listed;
    for (Window window : TopLevelClientWindows(display)) {
        listed.push_back({WindowClassOf(display, window).value_or(""),
                          WindowTitleOf(display, window).value_or("")});
    }
    connection.DiscardEvents();
    return listed;
}
