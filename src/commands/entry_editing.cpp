#include "commands/entry_editing.h"

#include <mutex>
#include <shared_mutex>
#include <variant>

#include "commands/command_entry.h"
#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "commands/deferred_views.h"
#include "core/application_launcher.h"
#include "core/host.h"
#include "core/launch_messages.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "core/text_rules.h"

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string SelectGroupProblem(const GroupAction& action) {
    if (action.kind == GroupAction::Kind::NoChange ||
        (action.kind == GroupAction::Kind::Named && action.groupName.empty()))
        return "Error : No Group Specified To Select!";
    return {};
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
    if (request.key >= kSlotCount)
        return "MAX 100 Keys supported";
    const bool launch = request.action == EntryAction::LaunchApplication;
    if (request.action == EntryAction::SelectGroup)
        return SelectGroupProblem(request.groupAction);
    if (request.commandText.empty() && !launch)
        return " Error : Command Empty!";
    if (launch && request.applicationPath.empty())
        return "Error : No Application Specified To Launch!";
    return {};
}

// The message a press would show when the launch text names nothing that can be started (no file,
// no program on PATH); empty when it does or when the host does not check.
std::string LaunchTargetProblem(const EntryRequest& request) {
    if (request.action != EntryAction::LaunchApplication || !GetHost().checkLaunchTarget)
        return {};
    return LaunchFailureMessage(request.applicationPath,
                                GetHost().checkLaunchTarget(request.applicationPath));
}

// One of the two texts is enough to describe the window.
bool LacksWindowSettings(const EntryRequest& request) {
    return request.action == EntryAction::TargetWindow && request.target.windowClass.empty() &&
           request.target.title.empty();
}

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
        case EntryAction::SelectGroup:
            // Zorvane.bin holds a top-window entry with no keys: elsewhere it does nothing.
            entry.actionKind = TopWindow;
            entry.groupAction = request.groupAction;
            break;
    }
    return entry;
}

// Where Add puts the entry: the group's position (the next one for a new group), and the slot of
// the entry of the same name that it replaces.
struct Placement {
    int group = -1;
    bool newGroup = false;
    std::optional<int> replaced;
};

// The placement, or the message that refuses it. The caller holds g_libraryLock.
std::variant<Placement, std::string> ChoosePlacement(const EntryRequest& request,
                                                     const CommandEntry& entry,
                                                     ExistingEntry existing) {
    Placement placement;
    placement.group = request.groupPosition.value_or(FindGroup(entry.groupName));
    if (placement.group < 0) {
        if (GroupCount() == kGroupCount)
            return std::string("MAX 30 Groups supported");
        placement.group = GroupCount();
        placement.newGroup = true;
        return placement;
    }
    placement.replaced = FindEntryByName(placement.group, entry.entryName);
    if (placement.replaced && existing == ExistingEntry::Refuse)
        return "Entry " + Quoted(entry.entryName) + " already exists in group " +
               Quoted(entry.groupName);
    const CommandEntry& taken = g_commandTable[placement.group][request.key];
    if (taken.commandInUse == 1 && placement.replaced != request.key)
        return "Key " + Quoted(entry.keyName) + " already associated with " + taken.groupName +
               "->" + taken.entryName;
    return placement;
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
    slot.applicationPath.clear();
    slot.repeatDelayEnabled = 0;
    slot.groupAction = {};
    if (slot.portInUse == 0) {
        slot.groupName.clear();
        slot.keyName.clear();
        slot.portData = 0;
    }
}

// Puts the entry in the slot [group][key], keeping the slot's port part. The caller holds
// g_libraryLock exclusively.
void PlaceEntry(const Placement& placement, int key, const CommandEntry& entry,
                CommandTableViews& views) {
    if (placement.newGroup) {
        views.AppendGroup(entry.groupName);
        views.AppendEntry(entry.entryName);
        if (placement.group == 0)
            views.ShowActiveGroup(0);
    } else if (!placement.replaced) {
        views.AppendEntryToGroup(placement.group, entry.entryName);
    } else if (*placement.replaced != key) {
        EmptyCommandPart(g_commandTable[placement.group][*placement.replaced]);
    }
    CommandEntry& slot = g_commandTable[placement.group][key];
    CommandEntry stored = entry;
    stored.portData = slot.portData;
    stored.portInUse = slot.portInUse;
    slot = stored;
    g_bModified = 1;
}

bool Confirmed(const std::string& question) {
    return ShowMessage(question, MessageButtons::YesNo, MessageIcon::Question) ==
           MessageAnswer::Yes;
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

// Whether the group carries nothing once the slot's entry goes. The caller holds g_libraryLock.
bool GroupLeavesWithout(int group, int slot) {
    const CommandGroup& row = g_commandTable[group];
    for (int s = 0; s < kSlotCount; ++s)
        if (row[s].portInUse == 1 || (s != slot && row[s].commandInUse == 1))
            return false;
    return true;
}

// "Delete entry "Name"?", and that the group goes with it when it does. The caller holds
// g_libraryLock.
std::string DeleteQuestion(const ShownEntry& shown) {
    std::string question = "Delete entry " + Quoted(shown.entryName) + "?";
    if (GroupLeavesWithout(shown.group, shown.slot))
        question += " Group " + Quoted(g_commandTable[shown.group][shown.slot].groupName) +
                    " has no other entry and goes with it.";
    return question;
}

}  // namespace

std::string TargetWindowProblem(const TargetWindowValues& values) {
    if (values.matchByClass && values.windowClass.empty())
        return "ERROR : \"Match By Class\" is ticked, but the class is empty";
    if (values.matchByTitle && values.title.empty())
        return "ERROR : \"Match By Title\" is ticked, but the title is empty";
    return {};
}

std::optional<int> AddEntry(const EntryRequest& request, const std::vector<std::string>& keyNames,
                            ExistingEntry existing) {
    const std::string groupName = TrimSpaces(request.groupName);
    const std::string entryName = TrimSpaces(request.entryName);
    // The user-interface thread is the library's only writer: its size may be read unlocked.
    const int keyCount = static_cast<int>(keyNames.size());
    if (std::string problem = InputProblem(request, groupName, entryName, keyCount);
        !problem.empty()) {
        ShowMessage(problem);
        return std::nullopt;
    }
    if (std::string problem = LaunchTargetProblem(request); !problem.empty()) {
        ShowMessage(problem, MessageButtons::Ok, MessageIcon::Error);
        return std::nullopt;
    }
    if (LacksWindowSettings(request)) {
        ShowMessage(
            "No window settings are specified for \"Specific window\" option, please "
            "click settings-button to set title/class.",
            MessageButtons::Ok, MessageIcon::Error);
        return std::nullopt;
    }
    if (std::string problem = TargetWindowProblem(request.target);
        request.action == EntryAction::TargetWindow && !problem.empty()) {
        ShowMessage(problem);
        return std::nullopt;
    }
    const CommandEntry entry = BuildEntry(request, groupName, entryName, keyNames[request.key]);
    std::variant<Placement, std::string> chosen;
    {
        std::shared_lock lock(g_libraryLock);
        chosen = ChoosePlacement(request, entry, existing);
    }
    if (const std::string* refusal = std::get_if<std::string>(&chosen)) {
        ShowMessage(*refusal);
        return std::nullopt;
    }
    // Nobody else changes the table while the question is open: this thread is its only writer.
    const Placement placement = std::get<Placement>(chosen);
    if (placement.replaced && existing == ExistingEntry::AskFirst &&
        !Confirmed("Replace entry " + Quoted(entryName) + "?"))
        return std::nullopt;
    DeferredViews reports;
    {
        std::unique_lock lock(g_libraryLock);
        PlaceEntry(placement, request.key, entry, reports);
    }
    reports.ReplayTo(GetCommandTableViews());
    return placement.group;
}

bool DeleteEntry(const std::string& itemText, const std::optional<ShownEntry>& shown,
                 bool askFirst) {
    std::optional<std::string> question;
    {
        std::shared_lock lock(g_libraryLock);
        if (IsShownEntry(itemText, shown))
            question = DeleteQuestion(*shown);
    }
    if (!question) {
        ShowMessage("Error : No Entry selected ");
        return false;
    }
    if (askFirst && !Confirmed(*question))
        return false;
    DeferredViews reports;
    {
        std::unique_lock lock(g_libraryLock);
        const int groupCount = GroupCount();
        EmptyCommandPart(g_commandTable[shown->group][shown->slot]);
        reports.RemoveEntry(shown->group, shown->entryName);
        RemoveEmptyGroups(groupCount, reports);
    }
    reports.ReplayTo(GetCommandTableViews());
    g_bModified = 1;
    return true;
}
