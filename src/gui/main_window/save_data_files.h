#pragma once

class CommandTableViews;
class QWidget;

// The data files as the window reads and writes them.

// The start-up load: Remote.dat, then Zorvane.bin, reported to the views.
void LoadDataFilesAtStart(CommandTableViews* views);

// Writes the command table, then the key library. askForName: the command table's file is
// chosen in a save dialog first (filter "BIN File (*.bin)", name "Zorvane"); cancelling it writes
// nothing. Returns whether both files were written.
bool SaveDataFilesOnRequest(QWidget* parent, bool askForName);
