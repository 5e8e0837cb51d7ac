#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_entry.h"
#include "commands/command_file.h"
#include "keys/data_files.h"
#include "keys/key_file.h"

// Joining what another program (zorvane-cli) wrote into the data files with the changes this
// program has not saved yet. Three versions of the keys and the command table are compared: the
// base (the files as this run last read or saved them), ours (what the program holds) and
// theirs (the files as they are now). Keys are told apart by name, groups by name, slots by
// group and key name, so that a change of ours that moved rows or slots does not hide an
// addition of theirs. Plain values only: nothing here touches the program's state.

// The keys, the command table and its additions (Zorvane.extra) of one version, as its files'
// bytes read. The entries' group actions are in their records.
struct DataSnapshot {
    std::vector<KeyInFile> keys;
    std::vector<std::string> groups;  // by tree position
    std::vector<CommandRecordInFile> records;
    int activeGroup = 0;
    std::map<std::string, std::vector<std::uint32_t>, std::less<>> presses;
    std::vector<GroupWindow> groupWindows;  // beside `groups`; a missing one follows no window
    LircdSocketSetting lircdSocket;
};

// The snapshot of the bytes; none when the key file, the command table or Zorvane.extra cannot
// be read whole. problem, when given, then says why for Zorvane.extra ("Unable to load
// Zorvane.extra, line 4: ...").
std::optional<DataSnapshot> SnapshotOfBytes(const DataFileBytes& bytes,
                                            std::string* problem = nullptr);

// Whether the two hold the same keys and the same slots (the active group and the presses on
// record aside).
bool SameKeysAndSlots(const DataSnapshot& one, const DataSnapshot& other);
// And the same group windows and lircd socket setting.
bool SameData(const DataSnapshot& one, const DataSnapshot& other);

// A slot that theirs filled, where it goes among ours.
struct AddedSlot {
    int group = 0;  // position among ours; at or past ours' group count: a new group
    int slot = 0;   // key index among ours, the appended keys counted after ours
    CommandEntry entry;
};

// A group window that theirs changed, for the group at this position among ours (past ours'
// group count: one of groupsToAppend).
struct GroupWindowToSet {
    int group = 0;
    GroupWindow window;
};

struct DataMerge {
    enum class Outcome {
        Nothing,     // theirs holds nothing to take in
        TakeTheirs,  // ours holds no change of its own: the files are loaded as they are
        Join,        // ours keeps its changes and gains theirs' additions below
        Conflict,    // they cannot be joined: `conflict` says why
    };
    Outcome outcome = Outcome::Nothing;
    std::vector<KeyInFile> keysToAppend;      // theirs' new keys, appended after ours in this order
    std::vector<std::string> groupsToAppend;  // theirs' new groups, after ours in this order
    std::vector<AddedSlot> slotsToFill;       // in theirs' file order
    std::vector<GroupWindowToSet> windowsToSet;     // theirs' group windows, ours' positions
    std::optional<LircdSocketSetting> lircdSocket;  // theirs' setting, where it changed
    std::string conflict;
    // TakeTheirs: the active group ours keeps (theirs did not choose another one).
    std::optional<int> activeGroup;
};

// Theirs' additions that touch nothing of ours (keys appended to the key file, slots empty in
// the base and in ours) are joined; anything else theirs changed (a key deleted, which moves the
// slots of the keys after it; a slot changed or emptied; a slot that ours filled too) is a
// conflict. A group window (groups told apart by name and occurrence, as in Zorvane.extra) or
// the lircd socket setting that theirs changed is taken unless ours changed it otherwise.
DataMerge MergeDataFiles(const DataSnapshot& base, const DataSnapshot& ours,
                         const DataSnapshot& theirs);
