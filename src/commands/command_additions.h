#pragma once

#include <string>

// What the Windows files (Zorvane.bin, Remote.dat, Zorvane.ini) cannot hold, kept in Zorvane.extra
// beside them. The caller holds g_libraryLock, as for the command table: exclusively for a change,
// at least shared for a look-up. A change counts as a change to save, like a change of the table.

// The window a group follows: while a window of this class and/or title is in front, the group is
// the active group. Both fields empty: the group follows no window.
struct GroupWindow {
    std::string windowClass;  // empty: any class
    std::string windowTitle;  // empty: any title
    bool operator==(const GroupWindow&) const = default;
};

// The window of the group at this position; none outside the table. A group's window belongs to
// its row: it moves with the row when groups before it leave, and goes with the group.
GroupWindow GroupWindowOf(int group);
void SetGroupWindow(int group, const GroupWindow& window);

// The lircd-protocol socket that recognised presses are served on. An empty path while enabled
// means the default, $XDG_RUNTIME_DIR/lirc/lircd.
struct LircdSocketSetting {
    bool enabled = false;
    std::string path;
    bool operator==(const LircdSocketSetting&) const = default;
};

LircdSocketSetting LircdSocket();
void SetLircdSocket(const LircdSocketSetting& setting);

// What a press of an entry does to the groups. An entry with a group action carries no command
// in Zorvane.bin (a top-window entry with no keys), so that elsewhere it does nothing.
struct GroupAction {
    enum class Kind { NoChange, Next, Previous, Named };
    Kind kind = Kind::NoChange;
    std::string groupName;  // the group to select, for Named
    bool operator==(const GroupAction&) const = default;
};

// The group the action selects while `active` is the active group of `count` groups; -1 when it
// selects none (no such group, no groups). The caller holds g_libraryLock (shared at least).
int GroupSelectedBy(const GroupAction& action, int active, int count);

// The action as people read it: "Select next group", "Select group "Media"".
std::string GroupActionText(const GroupAction& action);

// The group windows and the socket setting as a new table has them (entries' group actions live
// in their slots). The caller holds g_libraryLock exclusively.
void ClearCommandAdditions();

// The rows behind `group` move up one with their windows, the last row's window is emptied:
// groups leave as RemoveEmptyGroups removes them. The caller holds g_libraryLock exclusively.
void RemoveGroupWindowRow(int group);

// Whether there is anything to keep in Zorvane.extra: a group action, a group window, a socket
// setting other than the default. The caller holds g_libraryLock (shared at least).
bool HasCommandAdditions();
