#pragma once

#include <optional>
#include <string>

class QString;
class QWidget;

// The data files as the window writes them (the start-up reads them:
// capture/installation_start.h). Every save holds the installation's lock (never while a message
// is shown), so a zorvane-cli that changes the files meanwhile waits, and replaces the two files
// together. A file that could not be read at start-up, or that changed
// since (a zorvane-cli learn or entry add meanwhile), is replaced only after the user agreed.

// A save dialog in the data directory with the initial name "Zorvane", the single filter and
// the default extension; Qt asks before an existing file is replaced. None when cancelled.
std::optional<std::string> ChooseFileToSave(QWidget* parent, const QString& filter,
                                            const QString& suffix);

// Writes the command table, then the key library. askForName: the command table's file is
// chosen in a save dialog first (filter "BIN File (*.bin)"); cancelling it writes nothing.
// Returns whether both files were written.
bool SaveDataFilesOnRequest(QWidget* parent, bool askForName);

// Export Key File: the key library written to a file chosen in a save dialog (filter "DAT File
// (*.dat)"); cancelling it writes nothing. Returns whether the file was written.
bool ExportKeyFileOnRequest(QWidget* parent);

// The session ends with unsaved changes and nobody can be asked: the data files are saved as
// after a Yes, unless one of them needs the user's consent, another Zorvane holds the lock for
// more than a second or the save fails; then neither is replaced and the changes are kept
// beside them (KeepUnsavedChanges). Returns whether the data files hold the changes.
bool SaveDataFilesAtSessionEnd();

// The program ends with no change but the active group: Zorvane.bin is written again with it,
// so the next start shows it. Nobody is asked: a file that needs consent is left alone, and
// what went wrong goes to standard error only.
void SaveActiveGroupAtExit();
