#include "parport/port_mappings.h"

#include <mutex>

#include "commands/command_entry.h"
#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "commands/deferred_views.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "core/text_rules.h"
#include "keys/key_library.h"

std::optional<std::uint8_t> ParseDataByte(const std::string& text) {
    const std::int64_t value = ParseHexNumber(text);
    // The text is hexadecimal: "10" is 16 and accepted, "100" is 256 and refused.
    if (!HasHexDigits(text) || value < 0 || value > 0xFF) {
        ShowMessage("Invalid Value, Value should be between 0 and 0xFF ");
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

bool AddPortMapping(const std::string& dataText, int key, int group) {
    const std::optional<std::uint8_t> value = ParseDataByte(dataText);
    if (!value)
        return false;
    if (key < 0 || key >= g_nKeyCount) {
        ShowMessage("Error : No key specified ");
        return false;
    }
    // The key list may be longer than a group's row of slots; without this check such a key would
    // index past the row.
    if (key >= kSlotCount) {
        ShowMessage("MAX 100 Keys supported");
        return false;
    }
    DeferredViews reports;
    std::string refusal;
    {
        std::unique_lock lock(g_libraryLock);
        if (group < 0 || group >= GroupCount()) {
            refusal = "Error : No Group specified ";
        } else if (g_commandTable[group][key].portInUse == 1) {
            refusal = "Data for key \"" + g_keyNames[key] + "\" is already assigned ";
        } else {
            CommandEntry& slot = g_commandTable[group][key];
            slot.groupName = GroupName(group);
            slot.keyName = g_keyNames[key];
            slot.portData = *value;
            slot.portInUse = 1;
            reports.InsertPortMapping(group, key, slot);
        }
    }
    if (!refusal.empty()) {
        ShowMessage(refusal);
        return false;
    }
    reports.ReplayTo(GetCommandTableViews());
    g_bModified = 1;
    return true;
}

bool DeletePortMapping(int group, int slot) {
    DeferredViews reports;
    bool deleted = false;
    {
        std::unique_lock lock(g_libraryLock);
        if (IsTableSlot(group, slot) && g_commandTable[group][slot].portInUse == 1) {
            const int groupCount = GroupCount();
            g_commandTable[group][slot].portInUse = 0;
            g_commandTable[group][slot].portData = 0;
            // Recorded before RemoveEmptyGroups, so the report is made while the group is still in
            // place.
            reports.RemovePortMapping(group, slot);
            RemoveEmptyGroups(groupCount, reports);
            deleted = true;
        }
    }
    if (!deleted) {
        ShowMessage("Unable to delete selected item");
        return false;
    }
    reports.ReplayTo(GetCommandTableViews());
    g_bModified = 1;
    return true;
}

// With rowGroups {0, 2, 2, 1}, group 2 stops the first loop at 1 and the second at 3, giving 3;
// group 5 is never found and gives 4, the end.
int FindInsertRow(std::span<const int> rowGroups, int group) {
    const int rows = static_cast<int>(rowGroups.size());
    int row = 0;
    while (row < rows && rowGroups[row] != group)
        ++row;
    while (row < rows && rowGroups[row] == group)
        ++row;
    return row;
}
