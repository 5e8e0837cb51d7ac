#pragma once

#include <string>

#include "commands/command_file.h"

class CommandTableViews;

// The two data files that travel together: Remote.dat (the key library) and Zorvane.bin (the
// command table), both in the data directory.

struct DataFilesLoad {
    bool keyFileRead = false;
    CommandFileLoad commandTable = CommandFileLoad::NotOpened;
};

// The start-up load: the key library first, then the command table (which restores the active
// group). Missing files load nothing and show nothing.
DataFilesLoad LoadDataFiles(CommandTableViews* views);

// Writes the command table to commandTablePath (the data directory's Zorvane.bin when empty),
// then the key library to the data directory's Remote.dat. Each failure shows its own message;
// returns whether both files were written.
bool SaveDataFiles(const std::string& commandTablePath = {});
