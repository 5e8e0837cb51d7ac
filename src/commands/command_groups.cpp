#include "commands/command_groups.h"

#include <algorithm>

#include "commands/command_additions.h"
#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "commands/command_table_views.h"

namespace {

bool InUse(const CommandEntry& entry) {
    return entry.commandInUse == 1 || entry.portInUse == 1;
}

// The rows behind the group move up one; g_nActiveGroup follows its group.
void RemoveGroupRow(int group, CommandTableViews& views) {
    std::move(g_commandTable.begin() + group + 1, g_commandTable.end(),
              g_commandTable.begin() + group);
    g_commandTable.back().fill(CommandEntry{});
    RemoveGroupWindowRow(group);
    views.RemoveGroup(group);

    const int active = g_nActiveGroup;
    if (active < group)
        return;
    g_nActiveGroup = active == group ? 0 : active - 1;
    if (GroupCount() > 0)
        views.ShowActiveGroup(g_nActiveGroup);
}

}  // namespace

bool GroupInUse(int group) {
    const CommandGroup& row = g_commandTable[group];
    return std::any_of(row.begin(), row.end(), InUse);
}

int GroupCount() {
    int count = kGroupCount;
    // Searching from the end counts a gap too: with only rows 0 and 2 in use the result is 3.
    while (count > 0 && !GroupInUse(count - 1))
        --count;
    return count;
}

std::string GroupName(int group) {
    for (const CommandEntry& entry : g_commandTable[group])
        if (InUse(entry))
            return entry.groupName;
    return {};
}

int FindGroup(const std::string& name) {
    const int count = GroupCount();
    for (int group = 0; group < count; ++group)
        if (GroupName(group) == name)
            return group;
    return -1;
}

void RemoveEmptyGroups(int groupCount, CommandTableViews& views) {
    // Counting down, a removal shifts only rows already checked, so none is skipped.
    for (int group = std::min(groupCount, kGroupCount) - 1; group >= 0; --group)
        if (!GroupInUse(group))
            RemoveGroupRow(group, views);
}
