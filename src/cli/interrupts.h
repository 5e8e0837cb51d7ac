#pragma once

#include <memory>
#include <optional>

class FolderLock;

// SIGINT and SIGTERM for the headless program: once caught, each signal only asks the command
// to stop, and the command ends cleanly with the shell's code for it (130, 143).

// From now on the two signals set the flag instead of ending the process.
void CatchInterrupts();

// The signal that asked the command to stop; 0 while none did.
int Interrupted();

// 128 + the signal.
int InterruptedExitCode();

// Takes the installation's lock for a change of the data files, waiting while another Zorvane
// holds it (said after a second). None when it is held; otherwise the exit code: 130 or 143
// when a signal ended the wait, 1 after printing why the lock could not be taken.
std::optional<int> TakeDataFolderLock(std::unique_ptr<FolderLock>& lock);

// Whether a command took the lock for a change of the data files in this run.
bool DataFolderWasLocked();
