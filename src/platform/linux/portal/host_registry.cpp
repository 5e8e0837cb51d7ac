/*
 * Names the application to the portal at most once for each bus connection, keeping a process-wide
 * set of unique names, and carries on whatever the outcome, since a failure is at most printed.
 */
#include "platform/linux/portal/host_registry.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "platform/linux/portal/portal_names.h"
#include "platform/linux/sd_bus/bus_message.h"

namespace {

constexpr char kRegistryInterface[] = "org.freedesktop.host.portal.Registry";

// Starting the portal may take a moment; a desktop without one answers at once.
constexpr int kReplyMilliseconds = 5000;

// These errors mean that the portal, or this interface of it, does not exist, which is an ordinary
// state of a desktop, so the caller stays silent about them.
bool Absent(const std::string& error) {
    return error == SD_BUS_ERROR_UNKNOWN_METHOD || error == SD_BUS_ERROR_UNKNOWN_INTERFACE ||
           error == SD_BUS_ERROR_UNKNOWN_OBJECT || error == SD_BUS_ERROR_SERVICE_UNKNOWN;
}

}  // namespace

void RegisterWithPortal(sd_bus* bus) {
    static std::mutex mutex;
    static std::set<std::string> registered;  // the connections' unique names
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus, &unique) < 0)
        return;
    {
        // The lock covers the set alone and is released before the call, which may wait seconds
        // for its reply. For ":1.42" the first insert succeeds and goes on; a second finds the
        // name and returns, even if the first call failed.
        std::lock_guard lock(mutex);
        if (!registered.insert(unique).second)
            return;
    }
    MessagePtr call =
        NewMethodCall(bus, kPortalService, kPortalPath, kRegistryInterface, "Register");
    if (call && (sd_bus_message_append(call.get(), "s", kDesktopAppId) < 0 ||
                 AppendVarDict(call.get(), {}) < 0))
        call.reset();
    BusReply reply = CallMethod(bus, call.get(), kReplyMilliseconds);
    if (reply.Failed() && !Absent(reply.errorName))
        std::fprintf(stderr, "zorvane: the desktop portal did not take the application id: %s\n",
                     reply.errorMessage.c_str());
}
