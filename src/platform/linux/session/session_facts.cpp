#include "platform/linux/session/session_facts.h"

#include <cstdlib>

#include "platform/linux/kwin/kwin_presence.h"
#include "platform/linux/portal/portal_facts.h"
#include "platform/linux/uinput/uinput_device.h"
#include "platform/linux/wayland/wayland_connection.h"

namespace {

// Treats an unset variable and an empty one alike, so an empty DISPLAY counts as no X display. It
// also keeps a null pointer out of std::string.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

SessionFacts ReadSessionFacts() {
    SessionFacts facts;
    facts.x11Display = !Environment("DISPLAY").empty();
    facts.waylandDisplay = !Environment("WAYLAND_DISPLAY").empty();
    facts.sessionType = Environment("XDG_SESSION_TYPE");
    facts.overrides = Environment("ZORVANE_BACKENDS");
    if (facts.waylandDisplay) {
        WaylandConnection connection;
        facts.compositorReached = connection.Display() != nullptr;
        for (const WaylandConnection::Global& global : connection.Globals())
            facts.globals.push_back(global.interface);
        facts.kwinOnBus = KWinOnSessionBus();
    }
    // The session bus is asked only where a portal may serve: not in an X11 session.
    bool waylandSession = facts.waylandDisplay && facts.sessionType != "x11";
    if (waylandSession || facts.overrides.find("portal-") != std::string::npos)
        facts.portal = ReadPortalFacts();
    // The kernel's keyboard may serve wherever the X server's does not.
    if (waylandSession || !facts.x11Display || facts.overrides.find("uinput") != std::string::npos) {
        facts.uinputProblem = UinputAccessProblem();
        facts.uinputOpens = facts.uinputProblem.empty();
    }
    return facts;
}
