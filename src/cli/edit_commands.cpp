#include "cli/edit_commands.h"

#include <cstdio>
#include <functional>
#include <shared_mutex>

#include "capture/installation_start.h"
#include "cli/group_window_command.h"
#include "cli/interrupts.h"
#include "cli/name_choice.h"
#include "cli/terminal_text.h"
#include "commands/command_additions_file.h"
#include "commands/command_entry.h"
#include "commands/command_file.h"
#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "commands/entry_editing.h"
#include "commands/group_choice.h"
#include "commands/key_combination.h"
#include "commands/key_names.h"
#include "core/data_file_io.h"
#include "core/text_rules.h"
#include "keys/data_files.h"
#include "keys/key_deletion.h"
#include "keys/key_library.h"
#include "parport/port_mappings.h"

namespace {

enum class Saving { CommandTable, BothFiles };

// The change made, as one line to print once it is saved; none when the change was refused.
using Change = std::function<std::optional<std::string>()>;

// Under the installation's lock: reads both data files, runs the change and, when it succeeded,
// saves and says what changed. A data file that exists but was not read cleanly is left alone and
// nothing is changed.
int EditDataFiles(Saving saving, const Change& change) {
    std::unique_ptr<FolderLock> lock;
    if (std::optional<int> exitCode = TakeDataFolderLock(lock))
        return *exitCode;
    OpenInstallation({.dataFiles = true});
    const std::string keysPath = DataFilePath("Remote.dat");
    const std::string commandsPath = DataFilePath("Zorvane.bin");
    for (const std::string& path : {keysPath, commandsPath, DataFilePath(kCommandAdditionsFile)}) {
        if (std::optional<std::string> concern = ReplacementConcern(path)) {
            PrintProblem(EscapeControls(path) + " left alone: " + *concern);
            return 1;
        }
    }
    // As the window shows it: an active group that names no group is the first group.
    const int groups = GroupCount();
    if (groups > 0 && (g_nActiveGroup < 0 || g_nActiveGroup >= groups))
        g_nActiveGroup = 0;
    const std::optional<std::string> done = change();
    if (!done)
        return 1;
    const bool saved =
        saving == Saving::BothFiles ? SaveDataFiles() : WriteCommandTableFile(commandsPath);
    if (!saved)
        return 1;
    std::printf("%s\n", done->c_str());
    return 0;
}

// The edits run on this thread only, so reading the library and the table needs no lock.
std::optional<int> ChooseKey(const std::string& key) {
    return ChooseByName(key, g_keyNames, "key");
}

std::optional<int> ChooseGroup(const std::string& group) {
    std::vector<std::string> names;
    for (int g = 0; g < GroupCount(); ++g)
        names.push_back(GroupName(g));
    return ChooseByName(group, names, "group");
}

int GroupsNamed(const std::string& name) {
    int count = 0;
    for (int g = 0; g < GroupCount(); ++g)
        count += GroupName(g) == name ? 1 : 0;
    return count;
}

std::string Quoted(const std::string& text) {
    return "\"" + EscapeControls(text) + "\"";
}

// "key 3 "Name"", "group 1 "Name"".
std::string Key(int k) {
    return "key " + std::to_string(k) + " " + Quoted(g_keyNames[k]);
}

std::string Group(int group) {
    return "group " + std::to_string(group) + " " + Quoted(GroupName(group));
}

// A name given on the command line as the data files keep it (NameForFiles); none, after saying
// why, when Windows-1252 has no place for one of its characters.
std::optional<std::string> KeptName(const std::string& given,
                                    const std::vector<std::string>& existing) {
    std::optional<std::string> name = NameForFiles(TrimSpaces(given), existing);
    if (!name)
        PrintProblem(Quoted(given) + " cannot be kept in the data files: they hold names in " +
                     "Windows-1252, which has no place for some of its characters");
    return name;
}

// The combination --keys gives, when --launch is not given instead. None after saying why: no
// combination, or a name no key has (the closest names offered).
std::optional<KeyCombination> KeysOption(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) {
        PrintProblem(
            "entry add: give the keys to type (--keys \"Ctrl + S\") or what to open "
            "(--launch PATH)");
        return std::nullopt;
    }
    std::string unknown;
    std::optional<KeyCombination> keys = ParseKeyCombination(text, &unknown);
    if (keys)
        return keys;
    const std::vector<std::string> closest = ClosestKeyNames(unknown, 3);
    std::string names;
    for (const std::string& name : closest)
        names += (names.empty() ? "" : ", ") + name;
    if (unknown.empty())
        PrintProblem("--keys " + Quoted(text) + ": a key name is missing (names are joined by +)");
    else if (closest.empty())
        PrintProblem("no key is called " + Quoted(unknown) +
                     " (zorvane-cli key-names lists the names)");
    else
        PrintProblem("no key is called " + Quoted(unknown) + " — did you mean " + names + "?");
    return std::nullopt;
}

// What --select-group names: the next or previous group, or a group by its name or #INDEX; a
// name must be a group's, or the entry's own new group. None after saying why.
std::optional<GroupAction> GroupActionOption(const std::string& text, const std::string& typedGroup,
                                             const EntryRequest& request) {
    GroupAction action;
    if (text == "next" || text == "previous") {
        action.kind = text == "next" ? GroupAction::Kind::Next : GroupAction::Kind::Previous;
        return action;
    }
    action.kind = GroupAction::Kind::Named;
    if (!IsIndexForm(text) && TrimSpaces(text) == TrimSpaces(typedGroup)) {
        action.groupName = request.groupName;
        return action;
    }
    std::string problem;
    std::optional<int> group = GroupNamedByUser(text, problem);
    if (!group) {
        PrintProblem("--select-group: " + problem);
        return std::nullopt;
    }
    action.groupName = GroupName(*group);
    return action;
}

// The request the Configure page would make from the same input, but for the key combination.
// False after saying why when a name cannot be kept in the data files.
bool FillRequest(const EntryAddOptions& options, EntryRequest& request) {
    std::vector<std::string> entries;
    for (int g = 0; g < GroupCount(); ++g)
        for (const CommandEntry& slot : g_commandTable[g])
            if (slot.commandInUse == 1)
                entries.push_back(TrimSpaces(slot.entryName));
    std::optional<std::string> entryName = KeptName(options.entry, entries);
    if (!entryName)
        return false;
    request.entryName = *entryName;
    request.repeatDelay = options.repeatDelay;
    if (options.selectGroup) {
        request.action = EntryAction::SelectGroup;
        std::optional<GroupAction> action =
            GroupActionOption(*options.selectGroup, options.group, request);
        if (!action)
            return false;
        request.groupAction = *action;
    } else if (options.launch) {
        request.action = EntryAction::LaunchApplication;
        request.applicationPath = *options.launch;
    } else if (options.windowClass || options.windowTitle) {
        request.action = EntryAction::TargetWindow;
        request.target = {options.windowClass.value_or(""), options.windowTitle.value_or(""),
                          options.windowClass.has_value(), options.windowTitle.has_value()};
    }
    return true;
}

// An empty --window-class or --window-title matches no window; none when both are usable.
std::optional<std::string> WindowOptionProblem(const EntryAddOptions& options) {
    if (options.windowClass && options.windowClass->empty())
        return "entry add: --window-class is empty: give the class of the window to type into";
    if (options.windowTitle && options.windowTitle->empty())
        return "entry add: --window-title is empty: give the title of the window to type into";
    return std::nullopt;
}

// Whether the request's group already has an entry of the request's name.
bool HasEntry(const EntryRequest& request) {
    const int group = request.groupPosition.value_or(FindGroup(request.groupName));
    return FindEntryByName(group, TrimSpaces(request.entryName)).has_value();
}

}  // namespace

int DeleteKeyCommand(const std::string& key) {
    return EditDataFiles(Saving::BothFiles, [&]() -> std::optional<std::string> {
        std::optional<int> k = ChooseKey(key);
        if (!k)
            return std::nullopt;
        const std::string name = g_keyNames[*k];
        if (!DeleteKey(*k))
            return std::nullopt;
        return "deleted key " + std::to_string(*k) + " " + Quoted(name) +
               " with its entries and port bytes";
    });
}

int EntryAddCommand(const EntryAddOptions& options) {
    std::optional<KeyCombination> keys;  // a typing error, before anything is read: wrong usage
    if (!options.launch && !options.selectGroup && !(keys = KeysOption(options.keys)))
        return 2;
    if (std::optional<std::string> problem = WindowOptionProblem(options); problem) {
        PrintProblem(*problem);
        return 2;
    }
    return EditDataFiles(Saving::CommandTable, [&]() -> std::optional<std::string> {
        EntryRequest request;
        request.groupName = options.group;
        if (IsIndexForm(options.group)) {  // an existing group, by its index
            std::optional<int> group = ChooseGroup(options.group);
            if (!group)
                return std::nullopt;
            request.groupPosition = group;
            request.groupName = GroupName(*group);
        } else {
            std::vector<std::string> names;
            for (int g = 0; g < GroupCount(); ++g)
                names.push_back(TrimSpaces(GroupName(g)));
            std::optional<std::string> name = KeptName(options.group, names);
            if (!name)
                return std::nullopt;
            if (GroupsNamed(*name) > 1) {
                ChooseGroup(*name);  // says which groups have it
                return std::nullopt;
            }
            request.groupName = *name;
        }
        if (!options.key.empty()) {
            std::optional<int> k = ChooseKey(options.key);
            if (!k)
                return std::nullopt;
            request.key = *k;
        }
        if (keys) {
            request.commandText = keys->text;
            request.keyCodes = keys->codes;
        }
        if (!FillRequest(options, request))
            return std::nullopt;
        const bool replacing = options.replace && HasEntry(request);
        std::optional<int> group = AddEntry(
            request, g_keyNames, options.replace ? ExistingEntry::Replace : ExistingEntry::Refuse);
        if (!group)
            return std::nullopt;
        return std::string(replacing ? "replaced entry " : "added entry ") +
               Quoted(TrimSpaces(options.entry)) + (replacing ? " of " : " to ") + Group(*group) +
               " for " + Key(request.key);
    });
}

int EntryDeleteCommand(const std::string& group, const std::string& entry) {
    return EditDataFiles(Saving::CommandTable, [&]() -> std::optional<std::string> {
        std::optional<int> g = ChooseGroup(group);
        if (!g)
            return std::nullopt;
        std::optional<int> slot = FindEntryByName(*g, entry);
        if (!slot) {
            PrintProblem("group " + Quoted(GroupName(*g)) + " has no entry named " + Quoted(entry));
            return std::nullopt;
        }
        const std::string groupName = GroupName(*g);
        const int groups = GroupCount();
        if (!DeleteEntry(entry, ShownEntry{*g, *slot, entry}))
            return std::nullopt;
        std::string done = "deleted entry " + Quoted(entry) + " of group " + std::to_string(*g);
        if (GroupCount() < groups)  // as the window says before it deletes
            done += "; group " + Quoted(groupName) + " had no other entry and went with it";
        return done;
    });
}

int PortSetCommand(const std::string& group, const std::string& key, const std::string& byte) {
    if (!HasHexDigits(byte)) {  // a typing error, before anything is read: wrong usage
        ParseDataByte(byte);    // the page's message
        return 2;
    }
    return EditDataFiles(Saving::CommandTable, [&]() -> std::optional<std::string> {
        std::optional<int> g = ChooseGroup(group);
        std::optional<int> k = g ? ChooseKey(key) : std::nullopt;
        if (!k || !AddPortMapping(byte, *k, *g))
            return std::nullopt;
        return Key(*k) + " writes " + FormatHexByte(g_commandTable[*g][*k].portData) + " in " +
               Group(*g);
    });
}

int PortDeleteCommand(const std::string& group, const std::string& key) {
    return EditDataFiles(Saving::CommandTable, [&]() -> std::optional<std::string> {
        std::optional<int> g = ChooseGroup(group);
        std::optional<int> k = g ? ChooseKey(key) : std::nullopt;
        if (!k || !DeletePortMapping(*g, *k))
            return std::nullopt;
        return Key(*k) + " writes no byte in group " + std::to_string(*g) + " any more";
    });
}

int GroupSelectCommand(const std::string& group) {
    return EditDataFiles(Saving::CommandTable, [&]() -> std::optional<std::string> {
        std::optional<int> g = ChooseGroup(group);
        if (!g)
            return std::nullopt;
        g_nActiveGroup = *g;
        return "active " + Group(*g);
    });
}

int LircdSocketCommand(const LircdSocketSetting& setting) {
    return EditDataFiles(Saving::CommandTable, [&]() -> std::optional<std::string> {
        LircdSocketSetting kept = setting;
        if (!kept.enabled)
            kept.path = LircdSocket().path;
        SetLircdSocket(kept);
        if (!kept.enabled)
            return "the keys are not served to LIRC programs";
        return "the keys are served to LIRC programs on " +
               (kept.path.empty() ? std::string("$XDG_RUNTIME_DIR/lirc/lircd")
                                  : EscapeControls(kept.path));
    });
}

int SetGroupWindowCommand(const std::string& group, const GroupWindow& window) {
    return EditDataFiles(Saving::CommandTable, [&]() -> std::optional<std::string> {
        std::optional<int> g = ChooseGroup(group);
        if (!g)
            return std::nullopt;
        SetGroupWindow(*g, window);
        return Group(*g) + " follows " + GroupWindowText(window);
    });
}
