#pragma once

#include <span>
#include <string>
#include <vector>

#include "commands/command_additions.h"
#include "keys/data_files.h"

class CommandTableViews;

// The data files as another program (zorvane-cli) changes them while the desktop program runs:
// which of them are not what this run last read or saved, and taking the change in. Everything
// here runs on the user-interface thread; the key library and the command table change under
// g_libraryLock held exclusively, so the recognition worker goes on with the new keys at once.

// What reads a data file.
enum class DataFilePart {
    KeysAndCommands,  // the key library, the presses and the command table, joined as one
    Settings,         // the settings in force and the Settings page
};

struct WatchedDataFile {
    const char* name;
    DataFilePart part;
};

// The data files another program may change, each with the part that reads it. A data file
// that joins the set is added here and to the part that reads it.
std::span<const WatchedDataFile> WatchedDataFiles();

// The names of the part's files that are not what this run last read or saved, in the list's
// order. A file this run never read is not named.
std::vector<std::string> DataFilesChangedOutside(DataFilePart part);

// The keys, the command table and its additions as the data files hold them when this run read
// or saved them: the base that another program's changes are compared with. The load and the
// save set it.
void RememberDataFilesBase(const DataFileBytes& bytes);
// A save wrote Remote.dat (and the presses) with `saved`, and Zorvane.bin with Zorvane.extra too
// when tableSaved.
void RememberSavedBase(const DataFileBytes& saved, bool tableSaved);

struct TakeIn {
    enum class Result {
        Nothing,   // nothing to take in (the files hold what the program holds, or the user
                   // kept the program's changes over these very files)
        Reloaded,  // the program had no changes of its own: the files were loaded as they are
        Joined,    // the files' additions were added to the program's own changes
        Conflict,  // they cannot be joined: `problem` says why; nothing changed
        NotRead,   // a file could not be read: `problem` says which and why; nothing changed
    };
    Result result = Result::Nothing;
    std::vector<std::string> files;  // the files that changed
    std::string problem;
};

// The key and command files changed outside: they are read under the installation's lock and,
// as MergeDataFiles (keys/data_file_merge.h) decides, loaded in place of what the program holds
// or joined with its changes; the views are told. No message is shown and none is asked.
TakeIn TakeInKeysAndCommands(CommandTableViews* views);

// After a Conflict, the user chose the files as they are: the program's changes are kept beside
// them as the next .unsaved set (the message says where, or why they could not be kept, and then
// nothing is loaded), then the files are loaded. Returns whether they were.
bool LoadDataFilesOverChanges(CommandTableViews* views, std::string& message);

// After a Conflict, the user kept the program's changes: these versions of the files are not
// offered again; a save asks before it replaces them.
void KeepChangesOverDataFiles();

// The group windows and the lircd socket setting in force, to tell whether a take-in changed
// them; takes g_libraryLock shared.
struct CommandAdditionsInForce {
    std::vector<GroupWindow> groupWindows;  // by group position
    LircdSocketSetting lircdSocket;
};
CommandAdditionsInForce CommandAdditionsNow();

// Nothing remembered (a new run, for tests).
void ResetDataFileReload();
