#include "parport/port_access.h"

#include <atomic>
#include <mutex>

#include "core/program_state.h"

namespace {

std::mutex g_bindMutex;
std::atomic<bool> g_portUsable{false};  // the binding's result; valid once the binding is done

// Binds the port when nobody has asked for it yet. g_portUsable is stored before
// g_bIoLibraryPending is cleared, so a thread that sees the binding done also sees its result.
bool PortUsable() {
    if (g_bIoLibraryPending) {
        std::lock_guard lock(g_bindMutex);
        if (g_bIoLibraryPending) {
            ParallelPortDevice* device = GetHost().parallelPort;
            g_portUsable = device && device->Load(g_wParallelPortAddress);
            g_bIoLibraryPending = 0;
        }
    }
    return g_portUsable;
}

}  // namespace

ParallelPortDevice* AccessiblePort() {
    if (!g_settingsPage.m_bParallelPortAccess)
        return nullptr;
    if (!PortUsable())
        return nullptr;
    return GetHost().parallelPort;
}
