/*
 * Finds the window at a screen position or under the pointer and returns its id, title and class.
 * Both public functions use a connection local to the call and share one search. It collects the
 * nested windows at the point from the outside in, then goes through them from the inside out
 * until one has a title or a class. If none has, it tries the client window inside the outermost
 * one.
 */
#include "platform/window_at_point.h"

#include <X11/Xlib.h>

#include <vector>

#include "platform/linux/x11/x11_display.h"
#include "platform/linux/x11/x11_window_properties.h"

namespace {

// The windows from a child of the root down to the innermost one that holds the point.
std::vector<Window> WindowsAtPoint(Display* display, int x, int y) {
    std::vector<Window> path;
    Window root = DefaultRootWindow(display);
    Window current = root;
    int localX = 0, localY = 0;
    Window child = 0;
    // Each turn asks which child of current holds the point, which stays in root coordinates. The
    // walk ends when no child holds it or the call fails.
    while (XTranslateCoordinates(display, root, current, x, y, &localX, &localY, &child) &&
           child != 0) {
        path.push_back(child);
        current = child;
    }
    return path;
}

std::optional<PointedWindow> Describe(Display* display, Window window) {
    std::optional<std::string> title = WindowTitleOf(display, window);
    std::optional<std::string> windowClass = WindowClassOf(display, window);
    if (!title && !windowClass) {
        return std::nullopt;
    }
    return PointedWindow{window, title.value_or(""), windowClass.value_or("")};
}

std::optional<PointedWindow> WindowAt(Display* display, int x, int y) {
    std::vector<Window> path = WindowsAtPoint(display, x, y);
    for (auto window = path.rbegin(); window != path.rend(); ++window) {
        if (auto described = Describe(display, *window)) {
            return described;
        }
    }
    // The point may lie on a frame's border, outside the client window, so that the path does not
    // include the client.
    if (!path.empty()) {
        if (Window client = ClientWindowWithin(display, path.front())) {
            return Describe(display, client);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<PointedWindow> WindowAt(int x, int y) {
    X11Display connection;
    Display* display = connection.Get();
    if (!display) {
        return std::nullopt;
    }
    return WindowAt(display, x, y);
}

std::optional<PointedWindow> WindowUnderPointer() {
    X11Display connection;
    Display* display = connection.Get();
    if (!display) {
        return std::nullopt;
    }
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &mask)) {
        return std::nullopt;  // the pointer is on another screen
    }
    return WindowAt(display, rootX, rootY);
}
