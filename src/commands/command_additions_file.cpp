#include "commands/command_additions_file.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "commands/command_additions.h"
#include "commands/command_entry.h"
#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "commands/quoted_line.h"
#include "core/data_file_io.h"
#include "core/file_store.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/message_host.h"

namespace {

constexpr std::string_view kHeader =
    "# Zorvane.extra: what Zorvane.bin, Remote.dat and Zorvane.ini cannot hold (see zorvane(1),\n"
    "# FILES). Zorvane rewrites it with Zorvane.bin; edit it while Zorvane is not running.\n";
const char kLoadFailed[] = "Unable to load Zorvane.extra";

// ---- Writing ----

std::string ActionText(const GroupAction& action) {
    switch (action.kind) {
        case GroupAction::Kind::Next:
            return "select next group";
        case GroupAction::Kind::Previous:
            return "select previous group";
        case GroupAction::Kind::Named:
            return "select group " + QuoteText(action.groupName);
        case GroupAction::Kind::NoChange:
            break;
    }
    return {};
}

// The group's lines, its section header first; empty when it has nothing to keep.
std::string GroupSectionText(int group, int occurrence) {
    std::string lines;
    const GroupWindow window = GroupWindowOf(group);
    if (!window.windowClass.empty())
        lines += "window class = " + QuoteText(window.windowClass) + "\n";
    if (!window.windowTitle.empty())
        lines += "window title = " + QuoteText(window.windowTitle) + "\n";
    for (const CommandEntry& entry : g_commandTable[group])
        if (entry.commandInUse == 1 && entry.groupAction.kind != GroupAction::Kind::NoChange)
            lines += "entry " + QuoteText(entry.entryName) + " = " + ActionText(entry.groupAction) +
                     "\n";
    if (lines.empty())
        return {};
    std::string header = "\n[group " + QuoteText(GroupName(group));
    if (occurrence > 1)
        header += " " + std::to_string(occurrence);
    return header + "]\n" + lines;
}

// ---- Reading ----

enum class Section { None, Group, Socket };

void ReadSectionHeader(LineCursor& line, Section& section, CommandAdditionsInFile& read) {
    const std::string_view kind = line.Word();
    if (kind == "group") {
        GroupAdditionsInFile group;
        group.name = line.QuotedText();
        if (line.AtEnd())
            throw LineFault{"the section has no closing ]"};
        if (!line.Next(']')) {
            int number = 0;
            std::string_view digits = line.Rest();
            std::size_t length = 0;
            while (length < digits.size() && digits[length] >= '0' && digits[length] <= '9' &&
                   number < kGroupCount + 1)
                number = number * 10 + (digits[length++] - '0');
            if (length == 0 || number < 2 || number > kGroupCount)
                throw LineFault{"a group's number is 2 to 30, after its name"};
            LineCursor after(digits.substr(length));
            if (!after.Next(']') || !after.AtEnd())
                throw LineFault{"the section has no closing ]"};
            group.occurrence = number;
        } else if (!line.AtEnd()) {
            throw LineFault{"text after the section's closing ]"};
        }
        read.groups.push_back(std::move(group));
        section = Section::Group;
        return;
    }
    if (kind == "lircd") {
        line.Expect("socket", "after \"lircd\"");
        if (!line.Next(']') || !line.AtEnd())
            throw LineFault{"the section has no closing ]"};
        section = Section::Socket;
        return;
    }
    throw LineFault{"unknown section; the sections are [group \"NAME\"] and [lircd socket]"};
}

GroupAction ReadAction(LineCursor& line) {
    const char* expected =
        "expected select next group, select previous group or select group \"NAME\"";
    if (line.Word() != "select")
        throw LineFault{expected};
    const std::string_view which = line.Word();
    GroupAction action;
    if (which == "next" || which == "previous") {
        action.kind = which == "next" ? GroupAction::Kind::Next : GroupAction::Kind::Previous;
        if (line.Word() != "group" || !line.AtEnd())
            throw LineFault{expected};
        return action;
    }
    if (which != "group")
        throw LineFault{expected};
    action.kind = GroupAction::Kind::Named;
    action.groupName = line.Value();
    if (action.groupName.empty())
        throw LineFault{"select group needs the group's name"};
    return action;
}

void ReadGroupSetting(LineCursor& line, GroupAdditionsInFile& group) {
    const std::string_view key = line.Word();
    if (key == "window") {
        const std::string_view field = line.Word();
        if (field != "class" && field != "title")
            throw LineFault{"expected window class or window title"};
        if (!line.Next('='))
            throw LineFault{"expected = after the setting's name"};
        (field == "class" ? group.window.windowClass : group.window.windowTitle) = line.Value();
        return;
    }
    if (key == "entry") {
        std::string name = line.QuotedText();
        if (!line.Next('='))
            throw LineFault{"expected = after the entry's name"};
        group.entries.emplace_back(std::move(name), ReadAction(line));
        return;
    }
    throw LineFault{"unknown setting; a group has window class, window title and entry \"NAME\""};
}

void ReadSocketSetting(LineCursor& line, LircdSocketSetting& socket) {
    const std::string_view key = line.Word();
    if (key != "enabled" && key != "path")
        throw LineFault{"unknown setting; the lircd socket has enabled and path"};
    if (!line.Next('='))
        throw LineFault{"expected = after the setting's name"};
    if (key == "path") {
        socket.path = line.Value();
        return;
    }
    const std::string value = line.Value();
    if (value != "yes" && value != "no")
        throw LineFault{"enabled is yes or no"};
    socket.enabled = value == "yes";
}

std::string_view LineAt(std::string_view text, std::size_t& start) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

// The occurrence-th group of the name; -1 when the table has none.
int GroupOfSection(const GroupAdditionsInFile& section) {
    int seen = 0;
    for (int group = 0; group < GroupCount(); ++group)
        if (GroupName(group) == section.name && ++seen == section.occurrence)
            return group;
    return -1;
}

// The caller holds g_libraryLock exclusively.
void ApplyAdditions(const CommandAdditionsInFile& read) {
    ClearCommandAdditions();
    SetLircdSocket(read.socket);
    for (const GroupAdditionsInFile& section : read.groups) {
        const int group = GroupOfSection(section);
        if (group < 0)
            continue;
        SetGroupWindow(group, section.window);
        for (const auto& [name, action] : section.entries) {
            const std::optional<int> slot = FindEntryByName(group, name);
            if (!slot)
                continue;
            CommandEntry& entry = g_commandTable[group][*slot];
            if (TakesGroupAction(entry))
                entry.groupAction = action;
        }
    }
}

}  // namespace

std::optional<AdditionsProblem> CommandAdditionsOfText(std::string_view text,
                                                       CommandAdditionsInFile& read) {
    Section section = Section::None;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        LineCursor line(LineAt(text, start));
        ++number;
        try {
            if (line.AtEnd() || line.Next('#') || line.Next(';'))
                continue;
            if (line.Next('['))
                ReadSectionHeader(line, section, read);
            else if (section == Section::Group)
                ReadGroupSetting(line, read.groups.back());
            else if (section == Section::Socket)
                ReadSocketSetting(line, read.socket);
            else
                throw LineFault{"a setting before the first section"};
        } catch (const LineFault& fault) {
            return AdditionsProblem{number, fault.what};
        }
    }
    return std::nullopt;
}

std::string AdditionsProblemText(const AdditionsProblem& problem) {
    return std::string(kLoadFailed) + ", line " + std::to_string(problem.line) + ": " +
           problem.what;
}

bool TakesGroupAction(const CommandEntry& entry) {
    return entry.actionKind == TopWindow && entry.commandText.empty();
}

std::string CommandAdditionsText() {
    std::string text(kHeader);
    for (int group = 0; group < GroupCount(); ++group) {
        int occurrence = 1;
        for (int before = 0; before < group; ++before)
            occurrence += GroupName(before) == GroupName(group) ? 1 : 0;
        text += GroupSectionText(group, occurrence);
    }
    const LircdSocketSetting socket = LircdSocket();
    if (socket != LircdSocketSetting{}) {
        text +=
            std::string("\n[lircd socket]\nenabled = ") + (socket.enabled ? "yes" : "no") + "\n";
        if (!socket.path.empty())
            text += "path = " + QuoteText(socket.path) + "\n";
    }
    return text;
}

std::optional<AdditionsProblem> LoadCommandAdditions(std::string_view text) {
    CommandAdditionsInFile read;
    if (std::optional<AdditionsProblem> problem = CommandAdditionsOfText(text, read))
        return problem;
    std::unique_lock lock(g_libraryLock);
    const int modified = g_bModified;
    ApplyAdditions(read);
    g_bModified = modified;
    return std::nullopt;
}

AdditionsLoad ReadCommandAdditionsFile(const std::string& path) {
    FileRead file = ReadDataFile(path);
    switch (file.status) {
        case FileRead::Status::Missing:
            RememberDataFile(path, DataFileCondition::Missing);
            return AdditionsLoad::Missing;
        case FileRead::Status::Unopenable:
        case FileRead::Status::Unusable:
            RememberDataFile(path, DataFileCondition::Unreadable, file.reason);
            ShowMessage(WithReason(kLoadFailed, file.reason));
            return AdditionsLoad::Unreadable;
        case FileRead::Status::Read:
            break;
    }
    if (std::optional<AdditionsProblem> problem = LoadCommandAdditions(file.bytes)) {
        const std::string where = "line " + std::to_string(problem->line) + ": " + problem->what;
        RememberDataFile(path, DataFileCondition::Unreadable, where);
        ShowMessage(AdditionsProblemText(*problem));
        return AdditionsLoad::Malformed;
    }
    RememberDataFile(path, DataFileCondition::Read);
    return AdditionsLoad::Loaded;
}

std::optional<FileReplacement> CommandAdditionsReplacement() {
    const std::string path = DataFilePath(kCommandAdditionsFile);
    FileStore* files = GetHost().files;
    if (!HasCommandAdditions() && !(files && files->Identify(path)))
        return std::nullopt;
    return FileReplacement{path, CommandAdditionsText()};
}

void CommandAdditionsSaved() {
    RememberDataFileSaved(DataFilePath(kCommandAdditionsFile));
}
