#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "commands/command_entry.h"
#include "core/library_lock.h"

// The command table: 30 groups of 100 slots, group g being the group at position g of the
// Configure tree and slot k belonging to key k. The editors (Configure and Parallel-port pages,
// the CLI, key deletion, file loads) change it on the user-interface thread under g_libraryLock's
// exclusive hold; the recognition worker reads it under a shared hold.
extern CommandTable g_commandTable;
extern CommandEntry g_emptyEntry;  // all empty; copied into the last slot on key deletion

extern std::atomic<int>
    g_nActiveGroup;                   // the group selector, hot-keys, the CLI; read by recognition
extern std::atomic<int> g_bModified;  // set by every edit of keys or commands, cleared by saves
// While the window in front made its group active: that group, and the group active before it
// (-1 and 0 otherwise). Written by the program's front-window follower, read by saves.
extern std::atomic<int> g_nFollowedGroup;
extern std::atomic<int> g_nGroupBeforeFollowing;

// The active group as files keep it: a group the window in front made active is not kept, the
// one active before it is; a group chosen by hand since is kept.
int ActiveGroupToKeep();

// The table empty, group 0 active, nothing modified.
void ResetCommandState();

// Operations on the command table. The caller holds g_libraryLock around each call:
// exclusively for a change, at least shared for a look-up. A group index outside 0-29 or a slot
// index outside 0-99 addresses nothing.

// Whether (group, slot) names a slot of the table.
constexpr bool IsTableSlot(int group, int slot) {
    return group >= 0 && group < kGroupCount && slot >= 0 && slot < kSlotCount;
}

// Empties all 3000 slots (every string empty, every number 0) and the additions.
void CreateCommandTable();

// Copies all 19 fields of the entry into the slot. Refused (nothing stored) outside the table.
void StoreEntry(int group, int slot, const CommandEntry& entry);

// The lowest slot of the group whose commandInUse is 1 and whose entryName equals the name byte
// for byte; none when no slot matches or the group is outside the table.
std::optional<int> FindEntryByName(int group, const std::string& name);
