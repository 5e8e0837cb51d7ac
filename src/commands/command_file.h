#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_entry.h"

class CommandTableViews;

// The command table file Zorvane.bin: the active group index, the number of records, then one
// record per slot that carries a command or a port mapping, in ascending group and slot order.

// The file's bytes for the table and g_nActiveGroup as they are. The caller holds g_libraryLock
// (shared is enough).
std::string SerializeCommandTable();

// "Unable to write Zorvane.bin file", with the system's reason on the second line.
std::string CommandFileWriteFailed(const std::string& reason);

// Replaces the file atomically (its permissions stay). Takes g_libraryLock shared while
// serializing. None when it was written; otherwise the message of the failure, the file left as
// it was.
std::optional<std::string> ReplaceCommandTableFile(const std::string& path);

// ReplaceCommandTableFile, its failure shown. Returns whether the file was written.
bool WriteCommandTableFile(const std::string& path);

enum class CommandFileLoad {
    Loaded,      // every record read
    Missing,     // no file: nothing read, nothing shown
    Unopenable,  // it exists but could not be opened: nothing read, nothing shown
    Unreadable,  // it is not a regular file of at most 16 MiB, or reading it failed: nothing
                 // read, "Unable to load Zorvane.bin" shown with the reason on its second line
                 // ("not a regular file", "Is a directory")
    Corrupted,   // the data ended early, broke the format or went on after the counted records;
                 // the records before the fault stay
};

// Loads the file into the table as it is: the table is not cleared first, each record replaces
// its slot (start-up loads into the empty table). Reads g_nActiveGroup, then the records; each
// run of consecutive records with the same groupName and the same stored group index becomes
// the group at the next tree position 0, 1, 2, ... and its records go to that row. A record for
// a slot that an earlier record of its run already filled makes the file corrupted: no record
// overwrites another. A record with neither a command nor a port mapping in use is read and
// checked but skipped. Holds g_libraryLock exclusively while the table changes; then reports the
// records to the views (may be null) in file order, with the lock released. A corrupted file
// shows "Unable to load Zorvane.bin, file is corrupted! " once, after the views have been told
// the records read before the fault.
CommandFileLoad LoadCommandTable(std::string_view bytes, CommandTableViews* views);

// The records of a file's bytes as LoadCommandTable would store them (group = tree position),
// without touching the table; none when the file is corrupted.
struct CommandRecordInFile {
    int group = 0;
    int slot = 0;
    CommandEntry entry;
    bool operator==(const CommandRecordInFile&) const = default;
};
struct CommandTableInFile {
    int activeGroup = 0;
    std::vector<CommandRecordInFile> records;  // in file order: ascending group and slot
};
std::optional<CommandTableInFile> CommandTableOfFileBytes(std::string_view bytes);

// Reads the file and loads it as LoadCommandTable does; remembers what the file was found to be
// for later saves. A missing or unopenable file loads nothing and shows nothing; an unreadable
// one loads nothing and says why.
CommandFileLoad ReadCommandTableFile(const std::string& path, CommandTableViews* views);
