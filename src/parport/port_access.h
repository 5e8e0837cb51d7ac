#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "core/parallel_port_device.h"

// The rule every port operation follows. The operation goes ahead when parallel-port access is
// switched on and the port at the address in force (g_wParallelPortAddress) is usable:
// - the port component is probed once per run, by the first operation made with access on,
//   whichever thread comes first; without a component nothing is ever attempted;
// - each address is bound at its first use, the port bound before being released, so a new
//   address is in force at the next operation; an address whose binding failed is not tried
//   again until the address changes;
// - one lock, shared by every thread, covers the binding and the operation, so no operation
//   reaches a port that is being bound.
// Nothing is reported. ResetPortAccess makes the next operation probe and bind again.

// Parallel-port access: 1 until the first port operation with access on probes the port
// component, once per run; cleared by whichever thread makes that operation, under the port lock.
extern std::atomic<int> g_bIoLibraryPending;

// The next operation probes the component again.
void ResetPortAccess();

using PortOperation = std::function<void(ParallelPortDevice& port, std::uint16_t address)>;

// Runs the operation with the bound port and its address; false when it may not go ahead.
bool WithAccessiblePort(const PortOperation& operation);
