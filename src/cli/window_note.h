#pragma once

// Whether a Zorvane window has the data folder open: while it runs it holds the lock on the
// folder's recovery claim (keys/recovery_set.h). The claim is only tried, never waited for, and
// a folder without the claim's file has no window.
bool WindowHasDataFolder();

// After a command changed the data files: when a window has the folder open, says on standard
// error that the window takes the change in (its file watch does).
void TellWindowTakesChangeIn();
