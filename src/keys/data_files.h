#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_additions_file.h"
#include "commands/command_file.h"
#include "keys/key_file.h"
#include "keys/learned_presses.h"

class CommandTableViews;

// The two data files that travel together: Remote.dat (the key library) and Zorvane.bin (the
// command table), both in the data directory.

// The data files' bytes for what the program holds.
struct DataFileBytes {
    std::string table;                   // Zorvane.bin
    std::string keys;                    // Remote.dat
    std::optional<std::string> presses;  // Zorvane.presses, when it is to be written
    std::string extra;                   // Zorvane.extra; empty when there is nothing to keep
    bool operator==(const DataFileBytes&) const = default;
};

// The bytes as the program holds them now; takes g_libraryLock shared while it reads.
DataFileBytes DataFileBytesNow();

struct DataFilesLoad {
    KeyFileRead keyFile = KeyFileRead::Missing;
    CommandFileLoad commandTable = CommandFileLoad::Missing;
    AdditionsLoad additions = AdditionsLoad::Missing;
};

// The start-up load: the key library first, then the command table (which restores the active
// group), then Zorvane.extra. Missing files load nothing and show nothing; each file is remembered as what it was
// found to be.
DataFilesLoad LoadDataFiles(CommandTableViews* views);

// Under the installation's lock: writes the command table to commandsPath and the key library
// to the data directory's Remote.dat together (core/files_together.h): both are replaced or
// neither is, whatever happens meanwhile. None when both were written; otherwise the message of the
// failure (the file, the reason, and that neither was changed).
std::optional<std::string> ReplaceDataFiles(const std::string& commandsPath);

// Saves the command table to commandTablePath (the data directory's Zorvane.bin when empty) and
// the key library to the data directory's Remote.dat, together (ReplaceDataFiles). A file that
// could not be read, held nothing or changed since it was read is replaced only when the user
// agrees; when the user refuses either, neither is written and the user is told. The
// questions come before the installation's lock is taken, the failure message after it is
// released. Returns whether both were written.
bool SaveDataFiles(const std::string& commandTablePath = {});

// Export Key File: writes the key library to the path, replaced atomically. A file that could not
// be read or changed since it was read is replaced only when the user agrees. Returns whether
// the file was written.
bool ExportKeyFile(const std::string& path);

// The session ends and the changes could not be saved: they are kept beside the data files as
// an ordinary pair of data files, Zorvane.bin.unsaved and Remote.dat.unsaved, or, when earlier
// sessions left such a pair, with the first number that neither name has yet
// (Zorvane.bin.unsaved-2, ...), so that no earlier pair is lost. The message says where, or why
// they could not be kept; returns whether they were.
bool KeepUnsavedChanges(std::string& message);

// The data files that a set of unsaved changes (or the recovery set) is made of, the command
// table first.
inline constexpr std::array<const char*, 4> kUnsavedSetFiles{"Zorvane.bin", "Remote.dat",
                                                             kLearnedPressesFile,
                                                             kCommandAdditionsFile};

// The suffix that the next set of unsaved changes gets: ".unsaved", or when earlier ones are
// there ".unsaved-2", ..., the first number that no file of kUnsavedSetFiles has yet.
std::string NextUnsavedSuffix();

// Writes the bytes beside the data file dataName (in the data directory), named dataName with the
// suffix, atomically and with the data file's permissions where it exists. False, with the
// system's reason, when nothing was written.
bool WriteBesideDataFile(const std::string& dataName, const std::string& suffix,
                         std::string_view bytes, std::string& reason);

// The pairs of unsaved changes that earlier sessions left in the data directory, named, with
// how to use them; none when there are none.
std::optional<std::string> UnsavedChangesNote();
