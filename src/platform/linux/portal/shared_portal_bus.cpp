#include "platform/linux/portal/shared_portal_bus.h"

BusThread& SharedPortalBus() {
    // Never destroyed: the program may use it until its end, after static objects are gone.
    static BusThread* bus = new BusThread();
    return *bus;
}
