#pragma once

// SIGTERM and SIGINT (logout, kill, Ctrl+C) for a program with an event loop: after this call
// the two signals no longer end the process; each one makes the returned descriptor readable
// instead, so the loop can stop the program cleanly. -1 when the descriptor cannot be made.
int WatchTerminationSignals();

// Takes the pending notifications from the descriptor.
void DrainTerminationSignals(int descriptor);

// A write beyond the process's file size limit then fails (EFBIG) instead of ending the process:
// the save reports it and the old file stays.
void LetOversizedWritesFail();
