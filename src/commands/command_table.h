#pragma once

#include <optional>
#include <string>

#include "commands/command_entry.h"

// Operations on the command table g_commandTable (core/program_state.h): 30 groups of 100 slots,
// group g being the group at position g of the Configure tree and slot k belonging to key k.
// The caller holds g_libraryLock around each call: exclusively for a change, at least shared
// for a look-up. A group index outside 0-29 or a slot index outside 0-99 addresses nothing.

// Whether (group, slot) names a slot of the table.
constexpr bool IsTableSlot(int group, int slot) {
    return group >= 0 && group < kGroupCount && slot >= 0 && slot < kSlotCount;
}

// Empties all 3000 slots: every string empty, every number 0.
void CreateCommandTable();

// Copies all 19 fields of the entry into the slot. Refused (nothing stored) outside the table.
void StoreEntry(int group, int slot, const CommandEntry& entry);

// The lowest slot of the group whose commandInUse is 1 and whose entryName equals the name byte
// for byte; none when no slot matches or the group is outside the table.
std::optional<int> FindEntryByName(int group, const std::string& name);
