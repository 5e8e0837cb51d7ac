#pragma once

#include <string>

#include "commands/command_file.h"
#include "keys/key_file.h"

class CommandTableViews;

// The two data files that travel together: Remote.dat (the key library) and Zorvane.bin (the
// command table), both in the data directory.

struct DataFilesLoad {
    KeyFileRead keyFile = KeyFileRead::Missing;
    CommandFileLoad commandTable = CommandFileLoad::Missing;
};

// The start-up load: the key library first, then the command table (which restores the active
// group). Missing files load nothing and show nothing; each file is remembered as what it was
// found to be.
DataFilesLoad LoadDataFiles(CommandTableViews* views);

// Writes the command table to commandTablePath (the data directory's Zorvane.bin when empty),
// then the key library to the data directory's Remote.dat, each replaced atomically. A file
// that could not be read, held nothing or changed since it was read is replaced only when the
// user agrees; when the user refuses either, neither is written (keys and commands stay in step)
// and the user is told. Each failure shows its own message; returns whether both were written.
bool SaveDataFiles(const std::string& commandTablePath = {});

// Export Key File: writes the key library to the path, replaced atomically. A file that could not
// be read or changed since it was read is replaced only when the user agrees. Returns whether
// the file was written.
bool ExportKeyFile(const std::string& path);
