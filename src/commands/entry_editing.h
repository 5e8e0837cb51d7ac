#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_entry.h"

// The Configure page's Add and Delete, for the page and the command line alike: the request holds
// what the page's controls hold; every check that fails shows its message through the host (OK
// button) and changes nothing. Each change is made under g_libraryLock's exclusive hold and then
// reported to the command table views (commands/command_table_views.h).

// The three action radio buttons.
enum class EntryAction { TopWindow, TargetWindow, LaunchApplication };

// The Target Window Settings values.
struct TargetWindowValues {
    std::string windowClass;
    std::string title;
    bool matchByClass = false;
    bool matchByTitle = false;
};

struct EntryRequest {
    std::string groupName;  // as typed: spaces at both ends are removed
    // The command line's "#N": the group at this position, whatever other group has its name.
    std::optional<int> groupPosition;
    std::string entryName;    // as typed: spaces at both ends are removed
    int key = -1;             // the selected key's index; -1 when none is selected
    std::string commandText;  // the keystroke editor's text
    std::array<std::uint32_t, kKeyCodeCount> keyCodes{};  // its first five codes
    EntryAction action = EntryAction::TopWindow;
    TargetWindowValues target;
    std::string applicationPath;
    bool repeatDelay = false;  // "Enable Repeat Delay"
};

// Add: checks the request in order (group name, entry name, key, a key beyond the table's 100
// slots, command, application path, target window settings), then places the entry: under the
// group of that exact name, or in a new group at the next position (at most 30 groups). The slot
// [group][key] takes the shared fields and the command part; its port part stays. Reports the new
// group and entry to the views (a new first group also makes the Active Group selector show item
// 0) and sets g_bModified. Returns the group's position. keyNames is the key library's list of
// names (g_keyNames), read under the exclusive hold of g_libraryLock that Add takes.
std::optional<int> AddEntry(const EntryRequest& request, const std::vector<std::string>& keyNames);

// The entry shown in the Entry Info box: where it was found and its name.
struct ShownEntry {
    int group = -1;
    int slot = -1;
    std::string entryName;
};

// Delete on a selected entry item whose text is itemText, while shown is the entry last shown
// (none when no entry was shown). When itemText is not the shown entry's name, or that entry is
// no longer in its slot, "Error : No Entry selected " is shown. Otherwise the slot's command part
// is emptied (its shared names and port byte stay while a port mapping uses them), the entry item
// goes and the group with it when it carries nothing more; g_bModified is set.
bool DeleteEntry(const std::string& itemText, const std::optional<ShownEntry>& shown);
