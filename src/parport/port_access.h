#pragma once

#include "core/host.h"

// The rule every port operation follows. Returns the port device when the operation may go
// ahead: parallel-port access is switched on and the port is usable. The first call made with
// access on binds the port at g_wParallelPortAddress (ParallelPortDevice::Load), exactly once per
// run whichever thread comes first; a port that could not be bound is never used, and nothing is
// reported. ResetProgramState (g_bIoLibraryPending = 1) makes the next call bind again.
ParallelPortDevice* AccessiblePort();
