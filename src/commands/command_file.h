#pragma once

#include <string>
#include <string_view>

class CommandTableViews;

// The command table file Zorvane.bin: the active group index, the number of records, then one
// record per slot that carries a command or a port mapping, in ascending group and slot order.

// The file's bytes for the table and g_nActiveGroup as they are. The caller holds g_libraryLock
// (shared is enough).
std::string SerializeCommandTable();

// Writes the file, creating or truncating it in place (its permissions stay). Takes
// g_libraryLock shared while serializing. On any failure (the file cannot be created, a write,
// the flush or the close fails) it shows "Unable to write Zorvane.bin file" and returns false.
bool WriteCommandTableFile(const std::string& path);

enum class CommandFileLoad {
    Loaded,     // every record read
    NotOpened,  // missing or unopenable file: nothing read, nothing shown
    Corrupted,  // the data ended early or broke the format; the records before the fault stay
};

// Loads the file into the table as it is: the table is not cleared first, each record replaces
// its slot (start-up loads into the empty table). Reads g_nActiveGroup, then the records; each
// run of consecutive records with the same groupName and the same stored group index, each for
// a slot the run does not hold yet, becomes the group at the next tree position 0, 1, 2, ... and
// its records go to that row, so no record overwrites another. A record with neither a command
// nor a port mapping in use is read and checked but skipped. Holds g_libraryLock exclusively while
// the table changes; then reports the records to the views (may be null) in file order, with the
// lock released. A corrupted file shows "Unable to load Zorvane.bin, file is corrupted! " once,
// after the views have been told the records read before the fault.
CommandFileLoad ReadCommandTableFile(const std::string& path, CommandTableViews* views);

// The same load from the file's bytes.
CommandFileLoad LoadCommandTable(std::string_view bytes, CommandTableViews* views);
