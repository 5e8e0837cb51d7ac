#pragma once

// The lines both programs print on standard output (run's info lines, the dry-run actions).

// Whether each line of standard output is flushed as it is complete (live output, the default)
// or left to the buffer (a fast replay into a file or a pipe); main flushes at the end anyway.
void FlushEachLine(bool on);

// Flushes standard output when lines are flushed as they are complete.
void FinishOutputLine();
