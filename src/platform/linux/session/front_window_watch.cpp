// The window in front on Linux, by the events of the session's window backend.

#include "platform/front_window_watch.h"

#include "platform/linux/kwin/kwin_front_window_watch.h"
#include "platform/linux/session/backend_choice.h"
#include "platform/linux/wayland/wayland_front_window_watch.h"
#include "platform/linux/x11/x11_front_window_watch.h"
#include "platform/session_choice.h"

namespace {

// Only one case runs, so changed is moved at most once. A null result means either that there is
// no backend or that the chosen watch did not start; the caller tells the two apart.
std::unique_ptr<FrontWindowWatch> StartWatch(WindowBackend backend,
                                             FrontWindowWatch::Changed changed) {
    switch (backend) {
        case WindowBackend::X11:
            return X11FrontWindowWatch::Start(std::move(changed));
        case WindowBackend::WlrForeignToplevel:
            return WaylandFrontWindowWatch::Start(std::move(changed));
        case WindowBackend::KWinScript:
            return KWinFrontWindowWatch::Start(std::move(changed));
        case WindowBackend::None:
            break;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<FrontWindowWatch> WatchFrontWindow(const SessionChoice& choice,
                                                   FrontWindowWatch::Changed changed,
                                                   std::string& problem) {
    const Chosen following = FrontWindowFollowing(choice.Backends());
    std::unique_ptr<FrontWindowWatch> watch =
        StartWatch(choice.Backends().windows, std::move(changed));
    // With no backend the reason is already a full explanation. Otherwise it names what would have
    // been followed and gets an ending, as in "the activated state of
    // zwlr_foreign_toplevel_manager_v1 could not be watched". On success problem is left
    // untouched.
    if (!watch)
        problem = following.name == "none"
                      ? "groups cannot follow the window in front: " + following.reason
                      : "groups cannot follow the window in front: " + following.reason +
                            " could not be watched";
    return watch;
}
