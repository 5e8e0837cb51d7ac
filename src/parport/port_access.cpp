#include "parport/port_access.h"

#include <mutex>
#include <optional>

#include "core/host.h"
#include "settings/settings_in_force.h"

std::atomic<int> g_bIoLibraryPending{1};

namespace {

std::mutex g_portMutex;
// Guarded by g_portMutex; valid once g_bIoLibraryPending is 0.
ParallelPortDevice* g_portComponent = nullptr;    // the probe's result
std::optional<std::uint16_t> g_lastBoundAddress;  // the address bound last, or tried
bool g_portBound = false;                         // whether that binding succeeded

// The port bound at the address, binding it first when the address is new. Holds g_portMutex.
ParallelPortDevice* BoundPort(std::uint16_t address) {
    if (g_bIoLibraryPending) {
        ParallelPortDevice* device = GetHost().parallelPort;
        g_portComponent = device && device->Probe() ? device : nullptr;
        g_lastBoundAddress.reset();
        g_bIoLibraryPending = 0;
    }
    if (!g_portComponent)
        return nullptr;
    if (g_lastBoundAddress != address) {
        g_portBound = g_portComponent->Load(address);
        g_lastBoundAddress = address;
    }
    return g_portBound ? g_portComponent : nullptr;
}

}  // namespace

void ResetPortAccess() {
    std::lock_guard lock(g_portMutex);
    g_bIoLibraryPending = 1;
    g_portComponent = nullptr;
    g_lastBoundAddress.reset();
    g_portBound = false;
}

bool WithAccessiblePort(const PortOperation& operation) {
    if (!g_settingsPage.m_bParallelPortAccess)
        return false;
    std::lock_guard lock(g_portMutex);
    const std::uint16_t address = g_wParallelPortAddress;
    ParallelPortDevice* port = BoundPort(address);
    if (!port)
        return false;
    operation(*port, address);
    return true;
}
