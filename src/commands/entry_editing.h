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

// The action radio buttons; SelectGroup changes the active group (the request's groupAction).
enum class EntryAction { TopWindow, TargetWindow, LaunchApplication, SelectGroup };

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
    GroupAction groupAction;   // for SelectGroup
};

// The message that refuses the Target Window Settings: a matcher ticked whose text is empty
// finds no window. Empty when they may be used.
std::string TargetWindowProblem(const TargetWindowValues& values);

// What Add does when the group already has an entry of that name: refuse it (the message says it
// exists), ask "Replace entry "Name"?" (default No) or replace it without asking.
enum class ExistingEntry { Refuse, AskFirst, Replace };

// Add: checks the request in order (group name, entry name, key, a key beyond the table's 100
// slots, command, application path, that the path or command line names something that can be
// started (as the host's checkLaunchTarget says, with the press's message), target window
// settings), then places the entry: under the
// group of that exact name, or in a new group at the next position (at most 30 groups). The slot
// [group][key] takes the shared fields and the command part; its port part stays. Reports the new
// group and entry to the views (a new first group also makes the Active Group selector show item
// 0) and sets g_bModified. Returns the group's position. keyNames is the key library's list of
// names (g_keyNames), read under the exclusive hold of g_libraryLock that Add takes.
// An entry that replaces another keeps its item in the tree. With a new key, the old slot's
// command part is emptied; a new key whose slot holds another entry of the group is refused as
// for a new entry, before any question: replacing two entries at once would lose one unasked.
// The question is asked on the calling thread, which must be the user-interface thread.
std::optional<int> AddEntry(const EntryRequest& request, const std::vector<std::string>& keyNames,
                            ExistingEntry existing = ExistingEntry::Refuse);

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
// goes and the group with it when it carries nothing more; g_bModified is set. With askFirst, it
// first asks "Delete entry "Name"?" (default No), adding that the group goes with it when it does;
// No changes nothing and returns false.
bool DeleteEntry(const std::string& itemText, const std::optional<ShownEntry>& shown,
                 bool askFirst = false);
