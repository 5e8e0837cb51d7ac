/*
 * Adds command entries to the table and deletes them for an editing page. AddEntry checks the
 * trimmed input first, then builds and places the entry under g_libraryLock; DeleteEntry compares
 * the item with its slot under the same lock. Both collect their view reports while locked and
 * replay them after the release, because a view may read the table. Messages are also shown only
 * once the lock is released. A refused request changes neither the table nor the views.
 */
#include "commands/entry_editing.h"

#include <mutex>
#include <variant>

#include "commands/command_entry.h"
#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "commands/deferred_views.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/text_rules.h"

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The checks of the page's input, in their order; empty when the request may be placed.
std::string InputProblem(const EntryRequest& request, const std::string& groupName,
                         const std::string& entryName, int keyCount) {
    if (groupName.empty())
        return "Error : Group Name Empty! ";
    if (entryName.empty())
        return "Error : Entry Name Empty ! ";
    if (request.key < 0 || request.key >= keyCount)
        return "Error : No Key Selected!";
    // The library may hold more keys than a row has slots: with 120 keys, key 105 passes the check
    // above and is refused here. This keeps the key usable as a slot index in PlaceEntry.
    if (request.key >= kSlotCount)
        return "MAX 100 Keys supported";
    const bool launch = request.action == EntryAction::LaunchApplication;
    // A launch is let through without command text because BuildEntry stores none for it; it needs
    // a path instead.
    if (request.commandText.empty() && !launch)
        return " Error : Command Empty!";
    if (launch && request.applicationPath.empty())
        return "Error : No Application Specified To Launch!";
    return {};
}

// One of the two texts is enough to describe the window.
bool LacksWindowSettings(const EntryRequest& request) {
    return request.action == EntryAction::TargetWindow && request.target.windowClass.empty() &&
           request.target.title.empty();
}

// Copies only the fields that the chosen action uses, so command text left in a launch request is
// not stored. The port fields keep their defaults here; PlaceEntry takes them from the slot.
CommandEntry BuildEntry(const EntryRequest& request, const std::string& groupName,
                        const std::string& entryName, const std::string& keyName) {
    CommandEntry entry;
    entry.groupName = groupName;
    entry.entryName = entryName;
    entry.keyName = keyName;
    entry.commandInUse = 1;
    entry.repeatDelayEnabled = request.repeatDelay ? 1 : 0;
    switch (request.action) {
        case EntryAction::TopWindow:
            entry.actionKind = TopWindow;
            entry.keyCodes = request.keyCodes;
            entry.commandText = request.commandText;
            break;
        case EntryAction::TargetWindow:
            entry.actionKind = SpecificWindow;
            entry.keyCodes = request.keyCodes;
            entry.commandText = request.commandText;
            entry.targetClass = request.target.windowClass;
            entry.targetTitle = request.target.title;
            entry.matchByClass = request.target.matchByClass ? 1 : 0;
            entry.matchByTitle = request.target.matchByTitle ? 1 : 0;
            break;
        case EntryAction::LaunchApplication:
            entry.actionKind = LaunchApplication;
            entry.applicationPath = request.applicationPath;
            break;
    }
    return entry;
}

// Places the entry under its group, a new one when no group has the name; the group's position,
// or the message that refuses it. The caller holds g_libraryLock exclusively.
std::variant<int, std::string> PlaceEntry(const EntryRequest& request, const CommandEntry& entry,
                                          CommandTableViews& views) {
    const int groupCount = GroupCount();
    const int k = request.key;
    // A position in the request wins over the name, which matters when two groups share a name,
    // since FindGroup gives only the first. Its -1 leads to the branch for a new group.
    int group = request.groupPosition.value_or(FindGroup(entry.groupName));
    if (group >= 0) {
        // Entry names stay unique within a group: the views' RemoveEntry finds its item by text
        // alone.
        if (FindEntryByName(group, entry.entryName))
            return "Entry " + Quoted(entry.entryName) + " already exists in group " +
                   Quoted(entry.groupName);
        const CommandEntry& taken = g_commandTable[group][k];
        // A slot that holds only a port mapping is still free for a command.
        if (taken.commandInUse == 1)
            return "Key " + Quoted(entry.keyName) + " already associated with " + taken.groupName +
                   "->" + taken.entryName;
        views.AppendEntryToGroup(group, entry.entryName);
    } else {
        if (groupCount == kGroupCount)
            return std::string("MAX 30 Groups supported");
        // The groups fill rows 0 to groupCount - 1, so with 3 groups the new one takes row 3.
        group = groupCount;
        // The group must be reported first, because AppendEntry puts its item under the group
        // appended last.
        views.AppendGroup(entry.groupName);
        views.AppendEntry(entry.entryName);
        if (group == 0)
            views.ShowActiveGroup(0);
    }
    CommandEntry& slot = g_commandTable[group][k];
    CommandEntry stored = entry;
    // The request describes only a command, so the slot's port byte and flag are carried over
    // before the whole slot is replaced; otherwise adding a command would drop the key's port
    // mapping.
    stored.portData = slot.portData;
    stored.portInUse = slot.portInUse;
    slot = stored;
    g_bModified = 1;
    return group;
}

// Whether the item is the entry shown, and that entry is still in its slot (a key deletion or a
// group that left since may have moved it). The caller holds g_libraryLock.
bool IsShownEntry(const std::string& itemText, const std::optional<ShownEntry>& shown) {
    // The range check has to come before the slot is indexed below.
    if (!shown || itemText != shown->entryName || !IsTableSlot(shown->group, shown->slot))
        return false;
    const CommandEntry& slot = g_commandTable[shown->group][shown->slot];
    return slot.commandInUse == 1 && slot.entryName == shown->entryName;
}

// The command part goes; the names and the byte stay while a port mapping uses them.
void EmptyCommandPart(CommandEntry& slot) {
    slot.entryName.clear();
    slot.commandText.clear();
    slot.targetClass.clear();
    slot.targetTitle.clear();
    slot.keyCodes = {};
    slot.actionKind = TopWindow;
    slot.matchByClass = 0;
    slot.matchByTitle = 0;
    slot.commandInUse = 0;
    // GroupName reads the name from the first slot in use, so a slot kept in use by its mapping
    // must keep its groupName.
    if (slot.portInUse == 0) {
        slot.groupName.clear();
        slot.keyName.clear();
        slot.portData = 0;
    }
}

}  // namespace

std::optional<int> AddEntry(const EntryRequest& request, const std::vector<std::string>& keyNames) {
    // The checks and the stored entry both use the trimmed names, so a name made of spaces alone
    // is refused as empty.
    const std::string groupName = TrimSpaces(request.groupName);
    const std::string entryName = TrimSpaces(request.entryName);
    // The user-interface thread is the library's only writer: its size may be read unlocked.
    const int keyCount = static_cast<int>(keyNames.size());
    if (std::string problem = InputProblem(request, groupName, entryName, keyCount);
        !problem.empty()) {
        ShowMessage(problem);
        return std::nullopt;
    }
    if (LacksWindowSettings(request)) {
        ShowMessage(
            "No window settings are specified for \"Specific window\" option, please "
            "click settings-button to set title/class.",
            MessageButtons::Ok, MessageIcon::Error);
        return std::nullopt;
    }
    DeferredViews reports;
    std::variant<int, std::string> placed;
    {
        std::unique_lock lock(g_libraryLock);
        // InputProblem has already bounded request.key by the size of keyNames, so this index is
        // valid.
        const CommandEntry entry = BuildEntry(request, groupName, entryName, keyNames[request.key]);
        placed = PlaceEntry(request, entry, reports);
    }
    // PlaceEntry refuses before it stores or reports anything, so there is nothing to undo or
    // replay here.
    if (const std::string* refusal = std::get_if<std::string>(&placed)) {
        ShowMessage(*refusal);
        return std::nullopt;
    }
    reports.ReplayTo(GetCommandTableViews());
    return std::get<int>(placed);
}

bool DeleteEntry(const std::string& itemText, const std::optional<ShownEntry>& shown) {
    DeferredViews reports;
    bool deleted = false;
    {
        std::unique_lock lock(g_libraryLock);
        if (IsShownEntry(itemText, shown)) {
            // The count must be taken before the slot is emptied. If the last of 3 groups loses
            // its only entry, GroupCount drops to 2 at once, and RemoveEmptyGroups called with 2
            // would not visit row 2 or report its removal.
            const int groupCount = GroupCount();
            EmptyCommandPart(g_commandTable[shown->group][shown->slot]);
            // The item is reported before any group leaves, while shown->group is still its
            // position in the views.
            reports.RemoveEntry(shown->group, shown->entryName);
            RemoveEmptyGroups(groupCount, reports);
            deleted = true;
        }
    }
    if (!deleted) {
        ShowMessage("Error : No Entry selected ");
        return false;
    }
    reports.ReplayTo(GetCommandTableViews());
    g_bModified = 1;
    return true;
}
