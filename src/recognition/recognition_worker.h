#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands/command_entry.h"

// The recognition worker: takes the queued durations, keeps the window of the newest ones, asks
// the matcher after every single duration and runs the active group's slot of the key found.

// The thread's body; returns 1 when it ends.
int RecognitionThreadProc();

// Handles one duration exactly as the worker does (exposed for tests and benchmarks).
void ProcessDuration(std::uint32_t duration);

// What a recognised key runs: taken under the library lock, run outside it.
struct EntryToRun {
    int group = 0;
    int key = 0;
    std::string keyName;
    std::optional<CommandEntry> entry;  // empty when the key has no slot (index 100 or more)
};

// Runs the slot, shows the info texts, drops the window and starts the repeat delay.
void ExecuteEntry(const EntryToRun& run);

// Durations the worker has finished with, and a wait until it has finished with `count` or
// capture is stopping.
std::uint64_t ProcessedDurationCount();
void WaitUntilProcessed(std::uint64_t count);

// Ends the waits above once g_bCaptureRunning is cleared.
void WakeProcessedWaiters();
