#include "commands/command_table.h"

#include <mutex>

#include "commands/command_additions.h"

CommandTable g_commandTable;
CommandEntry g_emptyEntry;
std::atomic<int> g_nActiveGroup{0};
std::atomic<int> g_bModified{0};
std::atomic<int> g_nFollowedGroup{-1};
std::atomic<int> g_nGroupBeforeFollowing{0};

int ActiveGroupToKeep() {
    const int active = g_nActiveGroup;
    return g_nFollowedGroup >= 0 && active == g_nFollowedGroup ? g_nGroupBeforeFollowing.load()
                                                               : active;
}

void ResetCommandState() {
    {
        std::unique_lock lock(g_libraryLock);
        CreateCommandTable();
    }
    g_emptyEntry = CommandEntry{};
    g_nActiveGroup = 0;
    g_bModified = 0;
    g_nFollowedGroup = -1;
    g_nGroupBeforeFollowing = 0;
}

void CreateCommandTable() {
    for (CommandGroup& group : g_commandTable)
        group.fill(CommandEntry{});
    ClearCommandAdditions();
}

void StoreEntry(int group, int slot, const CommandEntry& entry) {
    if (!IsTableSlot(group, slot))
        return;
    g_commandTable[group][slot] = entry;
}

std::optional<int> FindEntryByName(int group, const std::string& name) {
    // Slot 0 stands for the whole row: only the group needs checking, as the loop keeps the slot
    // in range.
    if (!IsTableSlot(group, 0))
        return std::nullopt;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const CommandEntry& entry = g_commandTable[group][slot];
        // A slot that carries only a port mapping is passed over.
        if (entry.commandInUse == 1 && entry.entryName == name)
            return slot;
    }
    return std::nullopt;
}
