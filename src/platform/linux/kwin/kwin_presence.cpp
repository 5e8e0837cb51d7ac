#include "platform/linux/kwin/kwin_presence.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/linux/sd_bus/bus_message.h"

namespace {

// Without either, a bus library may start a bus of its own (D-Bus autolaunch) just to ask.
bool SessionBusKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat facts {};
    return (address && *address) ||
           (runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &facts) == 0);
}

}  // namespace

bool KWinOnSessionBus() {
    if (!SessionBusKnown())
        return false;
    BusPtr bus = OpenSessionBus();
    if (!bus)
        return false;
    return NameHasOwner(bus.get(), "org.kde.KWin", 1000);
}
