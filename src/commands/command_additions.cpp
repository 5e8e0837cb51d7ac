#include "commands/command_additions.h"

#include <algorithm>
#include <array>

#include "commands/command_entry.h"
#include "commands/command_groups.h"
#include "commands/group_choice.h"
#include "commands/command_table.h"

namespace {

// Written by the editors and file loads on the user-interface thread (the CLI's one thread) under
// g_libraryLock's exclusive hold; read by the window followers and the socket under a shared hold.
std::array<GroupWindow, kGroupCount> g_groupWindows;
LircdSocketSetting g_lircdSocket;

}  // namespace

GroupWindow GroupWindowOf(int group) {
    if (group < 0 || group >= kGroupCount)
        return {};
    return g_groupWindows[static_cast<std::size_t>(group)];
}

void SetGroupWindow(int group, const GroupWindow& window) {
    if (group < 0 || group >= kGroupCount)
        return;
    GroupWindow& stored = g_groupWindows[static_cast<std::size_t>(group)];
    if (stored == window)
        return;
    stored = window;
    g_bModified = 1;
}

LircdSocketSetting LircdSocket() {
    return g_lircdSocket;
}

void SetLircdSocket(const LircdSocketSetting& setting) {
    if (g_lircdSocket == setting)
        return;
    g_lircdSocket = setting;
    g_bModified = 1;
}

int GroupSelectedBy(const GroupAction& action, int active, int count) {
    switch (action.kind) {
        case GroupAction::Kind::NoChange:
            return -1;
        case GroupAction::Kind::Next:
        case GroupAction::Kind::Previous:
            if (count > 0 && active >= count)
                return 0;
            return GroupAfterStep(
                action.kind == GroupAction::Kind::Next ? GroupStep::Next : GroupStep::Previous,
                active, count);
        case GroupAction::Kind::Named: {
            const int group = FindGroup(action.groupName);
            return group < count ? group : -1;
        }
    }
    return -1;
}

std::string GroupActionText(const GroupAction& action) {
    switch (action.kind) {
        case GroupAction::Kind::NoChange:
            return {};
        case GroupAction::Kind::Next:
            return "Select next group";
        case GroupAction::Kind::Previous:
            return "Select previous group";
        case GroupAction::Kind::Named:
            return "Select group \"" + action.groupName + "\"";
    }
    return {};
}

void ClearCommandAdditions() {
    g_groupWindows.fill(GroupWindow{});
    g_lircdSocket = LircdSocketSetting{};
}

void RemoveGroupWindowRow(int group) {
    if (group < 0 || group >= kGroupCount)
        return;
    std::move(g_groupWindows.begin() + group + 1, g_groupWindows.end(),
              g_groupWindows.begin() + group);
    g_groupWindows.back() = GroupWindow{};
}

bool HasCommandAdditions() {
    if (g_lircdSocket != LircdSocketSetting{})
        return true;
    for (const GroupWindow& window : g_groupWindows)
        if (window != GroupWindow{})
            return true;
    for (const CommandGroup& row : g_commandTable)
        for (const CommandEntry& entry : row)
            if (entry.commandInUse == 1 && entry.groupAction.kind != GroupAction::Kind::NoChange)
                return true;
    return false;
}
