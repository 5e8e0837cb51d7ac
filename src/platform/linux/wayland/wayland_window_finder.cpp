/*
 * Forwards each window request to the calling thread's own ForeignToplevels, so finding a window
 * and then activating it must happen on the same thread for the id to mean the same window.
 */
#include "platform/linux/wayland/wayland_window_finder.h"

#include "platform/linux/wayland/foreign_toplevels.h"

WaylandWindowFinder::WaylandWindowFinder() = default;

WaylandWindowFinder::~WaylandWindowFinder() = default;

WindowId WaylandWindowFinder::FindTopWindow(const std::string* windowClass,
                                            const std::string* title) {
    return toplevels_.ForThisThread().Find(windowClass, title);
}

bool WaylandWindowFinder::ActivateWindow(WindowId window) {
    return toplevels_.ForThisThread().Activate(window);
}

std::optional<std::vector<ListedWindow>> WaylandWindowFinder::ListWindows() {
    return toplevels_.ForThisThread().List();
}
