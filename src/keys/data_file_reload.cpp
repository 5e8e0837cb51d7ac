/*
 * Detects changes that another program made to the key and command files and brings them into the
 * running program. TakeInKeysAndCommands compares three snapshots (the remembered base, the
 * program's state, the files' bytes) and acts on the outcome of MergeDataFiles: load in place,
 * join, or report a conflict. A conflict is settled by a later call to LoadDataFilesOverChanges or
 * KeepChangesOverDataFiles. The base and the versions involved in a conflict live in g_reload, so
 * a load or save must set the base before anything can be taken in.
 */
#include "keys/data_file_reload.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "commands/command_additions.h"
#include "commands/command_additions_file.h"
#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "commands/command_table_views.h"
#include "core/data_file_io.h"
#include "core/file_store.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "keys/data_file_merge.h"
#include "keys/key_library.h"
#include "keys/key_views.h"
#include "keys/learned_presses.h"
#include "keys/recovery_set.h"

namespace {

// The order here is the order in which changed files are reported. The array size is written out:
// a seventh entry does not compile until it is raised, and a size larger than the list would leave
// entries with a null name. A new KeysAndCommands file also needs its own branch in ReadTheirs, or
// its bytes are read and dropped.
constexpr std::array<WatchedDataFile, 6> kWatched{{
    {"Remote.dat", DataFilePart::KeysAndCommands},
    {kLearnedPressesFile, DataFilePart::KeysAndCommands},
    {"Zorvane.bin", DataFilePart::KeysAndCommands},
    {kCommandAdditionsFile, DataFilePart::KeysAndCommands},
    {"Zorvane.ini", DataFilePart::Settings},
    {"Zorvane.receiver", DataFilePart::Settings},
}};

using Versions = std::map<std::string, std::optional<FileIdentity>>;

// User-interface thread only.
struct Reload {
    std::optional<DataFileBytes> base;  // none before the first load
    Versions pendingVersions;           // of a conflict's files, while the user is asked
    Versions declined;                  // the versions the user kept the program's changes over
};
Reload g_reload;

std::vector<const char*> NamesOf(DataFilePart part) {
    std::vector<const char*> names;
    for (const WatchedDataFile& file : WatchedDataFiles())
        if (file.part == part)
            names.push_back(file.name);
    return names;
}

// A file without an identity still gets an entry, holding none, so a file that appears or
// disappears makes two maps differ just as a rewritten one does.
Versions VersionsNow(DataFilePart part) {
    Versions versions;
    for (const char* name : NamesOf(part))
        versions[name] = GetHost().files->Identify(DataFilePath(name));
    return versions;
}

// The files' bytes; none, with the problem, when one of them exists but cannot be read.
std::optional<DataFileBytes> ReadTheirs(std::string& problem) {
    // A missing file is no error: its field stays as constructed, and SnapshotOfBytes judges the
    // result.
    DataFileBytes bytes;
    for (const char* name : NamesOf(DataFilePart::KeysAndCommands)) {
        FileRead file = ReadDataFile(DataFilePath(name));
        if (file.status == FileRead::Status::Missing)
            continue;
        if (file.status != FileRead::Status::Read) {
            problem = std::string(name) + " could not be read (" + file.reason + ")";
            return std::nullopt;
        }
        // As a string_view the name is compared by its characters; comparing the const char*
        // itself would compare addresses.
        const std::string_view which = name;
        if (which == "Remote.dat")
            bytes.keys = std::move(file.bytes);
        else if (which == "Zorvane.bin")
            bytes.table = std::move(file.bytes);
        else if (which == kLearnedPressesFile)
            bytes.presses = std::move(file.bytes);
        else if (which == kCommandAdditionsFile)
            bytes.extra = std::move(file.bytes);
    }
    return bytes;
}

// The views lose every group and mapping row, the last first, while the table still has them.
void ClearTableViews(CommandTableViews* views) {
    if (!views)
        return;
    // Positions are collected under the shared lock and the views are called after it is released,
    // so no view code runs while the lock is held.
    std::vector<std::pair<int, int>> mappings;
    int groups = 0;
    {
        std::shared_lock lock(g_libraryLock);
        groups = GroupCount();
        for (int group = 0; group < groups; ++group)
            for (int slot = 0; slot < kSlotCount; ++slot)
                if (g_commandTable[group][slot].portInUse == 1)
                    mappings.emplace_back(group, slot);
    }
    for (auto [group, slot] : mappings)
        views->RemovePortMapping(group, slot);
    // Going down from the last group keeps the remaining positions valid: of three groups, 2, 1
    // and 0 are removed, and no removal shifts one still to come.
    for (int group = groups - 1; group >= 0; --group)
        views->RemoveGroup(group);
}

// Under the installation's lock: the program holds what the files hold.
void LoadInPlace(CommandTableViews* views, std::optional<int> activeGroup) {
    // Must come before CreateCommandTable, because the rows to remove are found by reading the old
    // table.
    ClearTableViews(views);
    {
        // The exclusive lock ends before LoadDataFiles, which reaches DataFileBytesNow and takes
        // g_libraryLock shared there; one thread cannot hold this mutex both ways.
        std::unique_lock lock(g_libraryLock);
        CreateCommandTable();
    }
    LoadDataFiles(views);
    // The kept position may no longer exist in the new table: with three groups, 2 is restored,
    // while 3 is ignored and the active group stays as the load left it.
    if (activeGroup && *activeGroup < GroupCount())
        g_nActiveGroup = *activeGroup;
    if (views)
        views->ShowActiveGroup(g_nActiveGroup);
    g_bModified = 0;
    RecoverySetAfterSave(DataFileBytesNow(), true);
}

// The files' additions, after the program's own keys and groups.
void AddToProgram(const DataMerge& merge, const DataSnapshot& theirs, CommandTableViews* views) {
    // The count before the join is the position of the first appended group, which the view loop
    // below needs once StoreEntry has changed the table.
    const int groupsBefore = [] {
        std::shared_lock lock(g_libraryLock);
        return GroupCount();
    }();
    {
        std::unique_lock lock(g_libraryLock);
        // Keys go in before slots, since a slot number counts the appended keys: with 10 keys of
        // ours, the first new key is slot 10. A key without presses on record gets an empty span.
        for (const KeyInFile& key : merge.keysToAppend) {
            auto press = theirs.presses.find(key.name);
            AppendKey(key.name, key.durations,
                      press == theirs.presses.end()
                          ? std::span<const std::uint32_t>()
                          : std::span<const std::uint32_t>(press->second));
        }
        for (const AddedSlot& added : merge.slotsToFill)
            StoreEntry(added.group, added.slot, added.entry);
        for (const GroupWindowToSet& window : merge.windowsToSet)
            SetGroupWindow(window.group, window.window);
        if (merge.lircdSocket)
            SetLircdSocket(*merge.lircdSocket);
        // The program still holds changes of its own that the files lack, so it stays modified
        // after the join.
        g_bModified = 1;
    }
    if (KeyViews* keyViews = GetKeyViews())
        for (const KeyInFile& key : merge.keysToAppend)
            keyViews->AppendKey(key.name, static_cast<std::uint32_t>(key.durations.size()) + 1);
    if (!views)
        return;
    // Shows each new group before its first row. With 3 groups before, a slot in group 4 first
    // appends groupsToAppend[0] and [1], for positions 3 and 4; a later slot in group 3 then
    // appends nothing.
    int groupsShown = groupsBefore;
    for (const AddedSlot& added : merge.slotsToFill) {
        for (; groupsShown <= added.group; ++groupsShown)
            views->AppendGroup(
                merge.groupsToAppend[static_cast<std::size_t>(groupsShown - groupsBefore)]);
        if (added.entry.commandInUse == 1)
            views->AppendEntryToGroup(added.group, added.entry.entryName);
        if (added.entry.portInUse == 1)
            views->InsertPortMapping(added.group, added.slot, added.entry);
    }
}

// The files just read hold what this run now knows of them; holdsOurs: and what the program
// holds, so the recovery set goes.
void RememberTheirs(const DataFileBytes& theirs, bool holdsOurs) {
    for (const char* name : NamesOf(DataFilePart::KeysAndCommands)) {
        const bool exists = GetHost().files->Identify(DataFilePath(name)).has_value();
        RememberDataFile(DataFilePath(name),
                         exists ? DataFileCondition::Read : DataFileCondition::Missing);
    }
    // With theirs as the new base, whatever the program holds beyond it counts as its own change
    // in the next comparison.
    RememberDataFilesBase(theirs);
    if (holdsOurs)
        RecoverySetAfterSave(theirs, true);
}

}  // namespace

std::span<const WatchedDataFile> WatchedDataFiles() {
    return kWatched;
}

std::vector<std::string> DataFilesChangedOutside(DataFilePart part) {
    std::vector<std::string> changed;
    for (const char* name : NamesOf(part))
        if (ChangedSinceRemembered(DataFilePath(name)))
            changed.emplace_back(name);
    return changed;
}

void RememberDataFilesBase(const DataFileBytes& bytes) {
    g_reload.base = bytes;
}

// When the table was not saved to the data folder, only the keys and any presses move forward in
// the base; table and additions keep their old base, so unsaved command changes still show as
// ours. Without a base, the whole of `saved` becomes one.
void RememberSavedBase(const DataFileBytes& saved, bool tableSaved) {
    if (!g_reload.base || tableSaved) {
        g_reload.base = saved;
        return;
    }
    g_reload.base->keys = saved.keys;
    if (saved.presses)
        g_reload.base->presses = saved.presses;
}

TakeIn TakeInKeysAndCommands(CommandTableViews* views) {
    TakeIn takeIn;
    takeIn.files = DataFilesChangedOutside(DataFilePart::KeysAndCommands);
    // This first check needs no folder lock, so the usual case of no change costs little. Without
    // a base there is nothing to compare with, and the result stays Nothing.
    if (takeIn.files.empty() || !g_reload.base)
        return takeIn;
    std::string reason;
    std::unique_ptr<FolderLock> lock = LockDataFolder(reason);
    if (!lock) {
        takeIn.result = TakeIn::Result::NotRead;
        takeIn.problem = "the data folder could not be locked (" + reason + ")";
        return takeIn;
    }
    // Another program may have been changing them: what it changed is known once it is done.
    takeIn.files = DataFilesChangedOutside(DataFilePart::KeysAndCommands);
    // Taken under the folder lock, so the versions belong to the bytes read next. The comparison
    // covers the four files together: one newer file is enough to offer the change again after the
    // user declined.
    const Versions versions = VersionsNow(DataFilePart::KeysAndCommands);
    if (!g_reload.declined.empty() && versions == g_reload.declined)
        return takeIn;
    std::string problem;
    const std::optional<DataFileBytes> theirBytes = ReadTheirs(problem);
    // Only theirs reports its problem. If the base or ours cannot be read back, the text stays
    // empty and the general message is used.
    const std::optional<DataSnapshot> theirs =
        theirBytes ? SnapshotOfBytes(*theirBytes, &problem) : std::nullopt;
    const std::optional<DataSnapshot> base = SnapshotOfBytes(*g_reload.base);
    const std::optional<DataSnapshot> ours = SnapshotOfBytes(DataFileBytesNow());
    if (!theirs || !base || !ours) {
        takeIn.result = TakeIn::Result::NotRead;
        takeIn.problem = problem.empty() ? "the files could not be read whole" : problem;
        return takeIn;
    }
    const DataMerge merge = MergeDataFiles(*base, *ours, *theirs);
    switch (merge.outcome) {
        case DataMerge::Outcome::Nothing:
            // The files are remembered even though nothing is taken in, so they are not reported
            // as changed again. The recovery set goes only if the program holds the same data;
            // otherwise it still covers unsaved changes.
            RememberTheirs(*theirBytes, SameData(*theirs, *ours));
            break;
        case DataMerge::Outcome::TakeTheirs:
            LoadInPlace(views, merge.activeGroup);
            takeIn.result = TakeIn::Result::Reloaded;
            break;
        case DataMerge::Outcome::Join:
            AddToProgram(merge, *theirs, views);
            // The set goes with the old base; the keeper writes it anew, as after any change.
            RememberTheirs(*theirBytes, true);
            takeIn.result = TakeIn::Result::Joined;
            break;
        case DataMerge::Outcome::Conflict:
            // The folder lock ends with this call, so the files may change again before the user
            // answers. Recording the versions compared here limits the answer to them; the base
            // stays as it was.
            g_reload.pendingVersions = versions;
            takeIn.result = TakeIn::Result::Conflict;
            takeIn.problem = merge.conflict;
            break;
    }
    return takeIn;
}

bool LoadDataFilesOverChanges(CommandTableViews* views, std::string& message) {
    // The copies come first: once LoadInPlace has run, the program's changes are gone from memory.
    if (!KeepUnsavedChanges(message))
        return false;
    std::string reason;
    std::unique_ptr<FolderLock> lock = LockDataFolder(reason);
    if (!lock) {
        // Appended, because the message already tells where the changes were kept, and those
        // copies remain.
        message += "\n" + WithReason("The data files could not be loaded", reason);
        return false;
    }
    LoadInPlace(views, std::nullopt);
    return true;
}

void KeepChangesOverDataFiles() {
    // Without an earlier conflict the pending map is empty, and an empty set of declined versions
    // holds back no files.
    g_reload.declined = g_reload.pendingVersions;
}

CommandAdditionsInForce CommandAdditionsNow() {
    CommandAdditionsInForce additions;
    // One lock covers the windows and the socket setting, so both come from the same state.
    // GroupCount is read again on each pass under that lock.
    std::shared_lock lock(g_libraryLock);
    for (int group = 0; group < GroupCount(); ++group)
        additions.groupWindows.push_back(GroupWindowOf(group));
    additions.lircdSocket = LircdSocket();
    return additions;
}

void ResetDataFileReload() {
    // The base goes too, so TakeInKeysAndCommands takes nothing in until a load or save sets one
    // again.
    g_reload = Reload{};
}
