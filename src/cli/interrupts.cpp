/*
 * Records the latest stop signal in an atomic flag and takes the data folder's lock with that
 * recording already in place, so a signal during the wait becomes an exit code.
 */
#include "cli/interrupts.h"

#include <atomic>

#include "cli/terminal_text.h"
#include "core/data_file_io.h"
#include "platform/stop_requests.h"

namespace {

std::atomic<int> g_interrupted{0};  // set by the signal handler, read by the command
bool g_dataFolderLocked = false;    // main thread only

void OnInterrupt(int signal) {
    g_interrupted = signal;
}

}  // namespace

void CatchInterrupts() {
    CatchStopRequests(OnInterrupt);
}

int Interrupted() {
    return g_interrupted;
}

int InterruptedExitCode() {
    return 128 + g_interrupted;
}

std::optional<int> TakeDataFolderLock(std::unique_ptr<FolderLock>& lock) {
    CatchInterrupts();
    std::string reason;
    lock = LockDataFolder(reason);
    // Stays true once set, even after the lock is released.
    g_dataFolderLocked = g_dataFolderLocked || lock;
    if (lock)
        return std::nullopt;
    // Tested first, so an interrupted wait prints no reason.
    if (g_interrupted)
        return InterruptedExitCode();
    PrintProblem("the data files cannot be changed: " + EscapeControls(reason));
    return 1;
}

bool DataFolderWasLocked() {
    return g_dataFolderLocked;
}
