#pragma once

#include "keys/data_files.h"

class CommandTableViews;

// The changes of the desktop program's run, kept beside the data files while it runs, so that a
// crash, a power cut or a kill loses none of them: the recovery set, in the data files' own
// formats,
//
//   Remote.dat.recovery, Zorvane.bin.recovery, and Zorvane.presses.recovery when the presses
//   changed,
//
// with Zorvane.recovery, a text file of ours (CR LF line ends) that makes them a set:
//
//   # Zorvane recovery 1
//   written 1718031245
//   Remote.dat 1835011 5120 1718031000123456789
//   Zorvane.bin missing
//   presses yes
//
// when the set was written (seconds since 1970), what each data file was when the run last read
// or saved it (inode, size, modification time in nanoseconds; or missing), so that the next start
// can tell that a data file changed since (a zorvane-cli command meanwhile), and whether the
// presses file is part of the set. Every write replaces all the files of the set together
// (core/files_together.h): after a kill at any moment the set is the old one or the new one,
// whole. New files of the set get the data files' permissions.
//
// Only the desktop program that holds the data folder's recovery claim keeps a set (the claim
// is the program's: gui/main_window/recovery_keeper.h); it alone writes, moves and removes these
// names. zorvane-cli saves each change at once and keeps none. Everything here runs on the
// user-interface thread.

// The desktop program's claim on the data folder's set: a lock on this file there, held while
// its window lives. zorvane-cli tells by it that a window has the folder open.
inline constexpr const char* kRecoveryClaimFile = "Zorvane.recovery.lock";

// From now on this process keeps the set: the data files as read at start-up (or restored from
// a set) hold what the program holds, apart from the restored changes.
void StartKeepingRecoverySet();

// Under the installation's lock: the set is written when there are changes (g_bModified) and
// the program holds something else than the data files and than the set; it is removed when
// the program holds what the data files hold again. A failure is told once (it informs), and
// again only after a write succeeded. Nothing when no set is kept.
void UpdateRecoverySet();

// The data files hold what a save wrote: Remote.dat (and Zorvane.presses) with `saved`, and
// Zorvane.bin in the data directory too when tableSaved. Then the set is removed, or updated when
// only the keys were saved. Under the installation's lock.
void RecoverySetAfterSave(const DataFileBytes& saved, bool tableSaved);

// The changes were kept beside the data files otherwise (the session's end could not save
// them): the set goes.
void RecoverySetKeptElsewhere();

// The user chose not to save the changes: the set goes, and none is kept any more.
void DiscardRecoverySet();

enum class RecoveryOffer {
    NoSet,        // no set was left: load the data files
    Restored,     // the set's changes are loaded, as unsaved changes of this run
    Declined,     // the set was kept as the next .unsaved set: load the data files
    Unavailable,  // the set could not be looked at or kept aside: load the data files, and keep
                  // no set in this run, so that the one there stays
};

// At start-up, with the recovery claim held, after an interrupted save was finished and before
// the data files are read: a set that a program which did not end left is offered,
// "Zorvane ended without saving; restore the changes made until HH:MM?" (Yes on Return), with a
// second line naming a data file that changed since the set was written. Yes loads the set in
// place of the data files; a data file that changed since is first kept as the next .unsaved
// set. No moves the set there. The data files are looked at under the installation's lock, never
// held while the question is open. Without a marker (or with the empty one that a kill before the
// first write left) the set's names hold nothing to offer and are removed; with a marker this
// program does not understand, the files are kept as the next .unsaved set without a question.
RecoveryOffer OfferRecoverySet(CommandTableViews* views);

// No set kept, nothing remembered (a new run, for tests).
void ResetRecoverySet();
