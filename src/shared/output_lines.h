#pragma once

#include <optional>
#include <string>

// The lines both programs print on standard output (run's info lines, the dry-run actions).

// Whether each line of standard output is flushed as it is complete (live output, the default)
// or left to the buffer (a fast replay into a file or a pipe); main flushes at the end anyway.
void FlushEachLine(bool on);

// Flushes standard output when lines are flushed as they are complete.
void FinishOutputLine();

// Whether writing standard output failed (its reader went away, the disk is full): a command
// that prints for as long as it runs stops then.
bool OutputFailed();

// Flushes standard output. None when everything printed was written; otherwise the system's
// reason, empty when a write inside a print failed and its reason is gone.
std::optional<std::string> FinishOutput();
