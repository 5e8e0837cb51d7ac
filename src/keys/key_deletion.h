#pragma once

// Deleting a key with everything that hangs on it. The question before it is the caller's.

// Deletes key k as one change under g_libraryLock's exclusive hold: the key leaves the library
// (its toggle twin with it); in every group its slot's command entry and port mapping go and the
// slots of the later keys move down one, so they keep following their keys, and slot 99 is
// emptied; then the groups left with neither an entry nor a port mapping leave, the highest
// first. Afterwards the command table views (commands/command_table_views.h) and the key views
// are told, in that order, and g_bModified is set. False, with nothing changed, when there is no
// key k.
bool DeleteKey(int k);
