/*
 * Removes a key together with its slot in every command group, as one change under the exclusive
 * library lock. The table view updates met on the way are collected in a DeferredViews and
 * replayed after the lock is released, so they do not run under it.
 */
#include "keys/key_deletion.h"

#include <algorithm>
#include <mutex>

#include "commands/command_entry.h"
#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "commands/deferred_views.h"
#include "core/library_lock.h"
#include "keys/key_library.h"
#include "keys/key_views.h"

namespace {

// Slot k of every group goes; the slots behind it move down one.
void RemoveSlot(int k, CommandTableViews& views) {
    for (int group = 0; group < kGroupCount; ++group) {
        CommandGroup& row = g_commandTable[group];
        // The view needs the entry's name, which the shift below overwrites.
        if (row[k].commandInUse == 1)
            views.RemoveEntry(group, row[k].entryName);
        if (row[k].portInUse == 1)
            views.RemovePortMapping(group, k);
        // For k = 97, slot 98 moves to 97 and 99 to 98; for the last slot the range is empty and
        // only the clearing remains.
        std::move(row.begin() + k + 1, row.end(), row.begin() + k);
        row.back() = g_emptyEntry;
    }
}

}  // namespace

bool DeleteKey(int k) {
    DeferredViews reports;
    {
        std::unique_lock lock(g_libraryLock);
        if (k < 0 || k >= g_nKeyCount)
            return false;
        const int groupCount = GroupCount();
        RemoveKey(k);
        if (k < kSlotCount)  // keys beyond the table have no slot
            RemoveSlot(k, reports);
        RemoveEmptyGroups(groupCount, reports);
    }
    reports.ReplayTo(GetCommandTableViews());
    if (KeyViews* views = GetKeyViews())
        views->RemoveKey(k);
    g_bModified = 1;
    return true;
}
