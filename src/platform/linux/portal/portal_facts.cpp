/*
 * Asks the bus, through blocking calls, whether a desktop portal exists and which interface
 * versions it has. The work is posted to the shared bus thread while the caller waits for the
 * queue to drain. A question that fails leaves its fact at 0 or false, so callers get no separate
 * error.
 */
#include "platform/linux/portal/portal_facts.h"

#include <cstring>

#include "platform/linux/portal/host_registry.h"
#include "platform/linux/portal/portal_names.h"
#include "platform/linux/portal/shared_portal_bus.h"
#include "platform/linux/sd_bus/bus_message.h"

namespace {

// Starting the portal may take a moment; a desktop without one answers at once.
constexpr int kReplyMilliseconds = 5000;

// This name serves twice below, as the bus driver's service and as its interface.
constexpr char kBusService[] = "org.freedesktop.DBus";
constexpr char kBusPath[] = "/org/freedesktop/DBus";

// Properties come wrapped in a variant, which has to be entered before the number can be read. An
// error reply, a missing interface or a value that is not a uint32 all give 0.
unsigned Property(sd_bus* bus, const char* interface, const char* name) {
    MessagePtr get =
        NewMethodCall(bus, kPortalService, kPortalPath, "org.freedesktop.DBus.Properties", "Get");
    if (get && sd_bus_message_append(get.get(), "ss", interface, name) < 0)
        get.reset();
    BusReply reply = CallMethod(bus, get.get(), kReplyMilliseconds);
    std::uint32_t value = 0;
    if (reply.Failed() || sd_bus_message_enter_container(reply.reply.get(), 'v', "u") <= 0 ||
        sd_bus_message_read_basic(reply.reply.get(), 'u', &value) <= 0)
        return 0;
    return value;
}

bool Activatable(sd_bus* bus, const char* name) {
    MessagePtr ask = NewMethodCall(bus, kBusService, kBusPath, kBusService, "ListActivatableNames");
    BusReply reply = CallMethod(bus, ask.get(), kReplyMilliseconds);
    if (reply.Failed() || sd_bus_message_enter_container(reply.reply.get(), 'a', "s") <= 0)
        return false;
    const char* listed = nullptr;
    // The read returns 0 at the end of the array and a negative number on error; both end the
    // search.
    while (sd_bus_message_read_basic(reply.reply.get(), 's', &listed) > 0)
        if (std::strcmp(listed, name) == 0)
            return true;
    return false;
}

PortalFacts FactsOn(sd_bus* bus) {
    PortalFacts facts;
    facts.offered =
        NameHasOwner(bus, kPortalService, kReplyMilliseconds) || Activatable(bus, kPortalService);
    if (!facts.offered)
        return facts;
    // Registration has to come before the property reads, which are this connection's first calls
    // to the portal here.
    RegisterWithPortal(bus);
    facts.remoteDesktopVersion = Property(bus, kRemoteDesktopInterface, "version");
    // The device types are a bit mask: 3 & 1 gives 1, so there is a keyboard; 2 & 1 gives 0, so
    // there is none.
    if (facts.remoteDesktopVersion > 0)
        facts.remoteDesktopKeyboard =
            Property(bus, kRemoteDesktopInterface, "AvailableDeviceTypes") & kKeyboardDevice;
    facts.globalShortcutsVersion = Property(bus, kGlobalShortcutsInterface, "version");
    return facts;
}

}  // namespace

PortalFacts ReadPortalFacts() {
    BusThread& bus = SharedPortalBus();
    PortalFacts facts;
    // The task writes into this frame by reference, so the function must not return before the
    // task has run.
    bus.Post([&facts, &bus] { facts = FactsOn(bus.Bus()); });
    bus.Drain();
    return facts;
}
