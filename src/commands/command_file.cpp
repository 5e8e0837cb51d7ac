#include "commands/command_file.h"

#include <bitset>
#include <cstdio>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "commands/binary_archive.h"
#include "commands/command_additions_file.h"
#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "commands/command_table_views.h"
#include "commands/deferred_views.h"
#include "core/data_file_io.h"
#include "core/file_store.h"
#include "core/files_together.h"
#include "core/library_lock.h"
#include "core/message_host.h"

namespace {

const char kWriteFailed[] = "Unable to write Zorvane.bin file";
const char kLoadCorrupted[] = "Unable to load Zorvane.bin, file is corrupted! ";
const char kLoadFailed[] = "Unable to load Zorvane.bin";

bool IsSaved(const CommandEntry& entry) {
    return entry.commandInUse == 1 || entry.portInUse == 1;
}

void WriteRecord(ArchiveWriter& out, int group, int slot, const CommandEntry& entry) {
    out.WriteUint32(static_cast<std::uint32_t>(group));
    out.WriteUint32(static_cast<std::uint32_t>(slot));
    out.WriteString(entry.groupName);
    out.WriteString(entry.entryName);
    out.WriteString(entry.keyName);
    for (std::uint32_t keyCode : entry.keyCodes)
        out.WriteUint32(keyCode);
    out.WriteString(entry.commandText);
    out.WriteUint32(entry.actionKind);
    out.WriteString(entry.targetClass);
    out.WriteString(entry.targetTitle);
    out.WriteUint32(entry.matchByClass);
    out.WriteUint32(entry.matchByTitle);
    out.WriteByte(entry.portData);
    out.WriteUint32(entry.portInUse);
    out.WriteUint32(entry.commandInUse);
    out.WriteString(entry.applicationPath);
    out.WriteUint32(entry.repeatDelayEnabled);
}

struct Record {
    std::uint32_t group = 0;  // as stored: only its changes matter
    int slot = 0;
    CommandEntry entry;
};

// Reads one record whole. None when the data ends within it or breaks the format, or when its
// group or slot index lies outside the table.
std::optional<Record> ReadRecord(ArchiveReader& in) {
    const std::uint32_t group = in.ReadUint32();
    const std::uint32_t slot = in.ReadUint32();
    CommandEntry entry;
    entry.groupName = in.ReadString();
    entry.entryName = in.ReadString();
    entry.keyName = in.ReadString();
    for (std::uint32_t& keyCode : entry.keyCodes)
        keyCode = in.ReadUint32();
    entry.commandText = in.ReadString();
    entry.actionKind = in.ReadUint32();
    entry.targetClass = in.ReadString();
    entry.targetTitle = in.ReadString();
    entry.matchByClass = in.ReadUint32();
    entry.matchByTitle = in.ReadUint32();
    entry.portData = in.ReadByte();
    entry.portInUse = in.ReadUint32();
    entry.commandInUse = in.ReadUint32();
    entry.applicationPath = in.ReadString();
    entry.repeatDelayEnabled = in.ReadUint32();
    if (in.Failed() || group >= static_cast<std::uint32_t>(kGroupCount) ||
        slot >= static_cast<std::uint32_t>(kSlotCount))
        return std::nullopt;
    return Record{group, static_cast<int>(slot), std::move(entry)};
}

// Reads the active group and gives each record to store(group, slot, entry); false at the first
// fault, with the records before it stored and reported.
template <typename StoreRecord>
bool LoadRecords(std::string_view bytes, CommandTableViews& views, int& activeGroupRead,
                 StoreRecord store) {
    ArchiveReader in(bytes);
    const std::uint32_t activeGroup = in.ReadUint32();
    if (in.Failed())
        return false;
    // An index outside the table would address no group; the first group takes its place.
    activeGroupRead =
        activeGroup < static_cast<std::uint32_t>(kGroupCount) ? static_cast<int>(activeGroup) : 0;
    const std::uint32_t count = in.ReadUint32();
    std::string previousGroupName;
    std::uint32_t previousGroupIndex = 0;
    // Tree position of the group of the record read last. The first record starts a group even
    // when its name is empty, so that every record has a row and every entry a group.
    int row = -1;
    std::bitset<kSlotCount> filled;  // the slots of the current row that this load filled
    for (std::uint32_t i = 0; i < count; ++i) {
        std::optional<Record> record = ReadRecord(in);
        if (!record)
            return false;
        const CommandEntry& entry = record->entry;
        // A record with neither a command nor a port mapping is never written: it would take a
        // row of the table and a group in the views that the next save drops again.
        if (!IsSaved(entry))
            continue;
        const bool startsGroup =
            row < 0 || entry.groupName != previousGroupName || record->group != previousGroupIndex;
        if (startsGroup) {
            if (row + 1 == kGroupCount)
                return false;
            ++row;
            previousGroupName = entry.groupName;
            previousGroupIndex = record->group;
            filled.reset();
        }
        if (filled.test(static_cast<std::size_t>(record->slot)))
            return false;
        filled.set(static_cast<std::size_t>(record->slot));
        store(row, record->slot, entry);
        if (entry.portInUse == 1)
            views.AppendPortMapping(row, record->slot, entry);
        if (startsGroup)
            views.AppendGroup(entry.groupName);
        if (entry.commandInUse == 1)
            views.AppendEntry(entry.entryName);
    }
    // Bytes after the counted records: a header count smaller than what follows, whose records
    // the next save would drop.
    return !in.Failed() && in.AtEnd();
}

}  // namespace

std::string SerializeCommandTable() {
    std::uint32_t count = 0;
    for (const CommandGroup& group : g_commandTable)
        for (const CommandEntry& entry : group)
            count += IsSaved(entry) ? 1 : 0;

    ArchiveWriter out;
    out.WriteUint32(static_cast<std::uint32_t>(ActiveGroupToKeep()));
    out.WriteUint32(count);
    for (int group = 0; group < kGroupCount; ++group)
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (IsSaved(g_commandTable[group][slot]))
                WriteRecord(out, group, slot, g_commandTable[group][slot]);
    return out.TakeBytes();
}

std::string CommandFileWriteFailed(const std::string& reason) {
    return WithReason(kWriteFailed, reason);
}

std::optional<std::string> ReplaceCommandTableFile(const std::string& path) {
    std::string bytes;
    std::optional<FileReplacement> additions;
    {
        std::shared_lock lock(g_libraryLock);
        bytes = SerializeCommandTable();
        if (path == DataFilePath("Zorvane.bin"))
            additions = CommandAdditionsReplacement();
    }
    std::string reason;
    if (!additions) {
        if (!WriteWholeFile(path, bytes, &reason))
            return CommandFileWriteFailed(reason);
    } else {
        for (const std::string* written : {&bytes, &additions->bytes})
            if (std::optional<std::string> oversize = OversizeReason(*written))
                return CommandFileWriteFailed(*oversize);
        if (std::optional<FailedFile> failed =
                ReplaceFilesTogether(g_strWorkDir, {{path, bytes}, *additions}))
            return CommandFileWriteFailed(
                (failed->path == path ? "" : std::string(kCommandAdditionsFile) + ": ") +
                failed->reason + "\nNeither Zorvane.bin nor Zorvane.extra was changed.");
        CommandAdditionsSaved();
    }
    RememberDataFileSaved(path);
    return std::nullopt;
}

bool WriteCommandTableFile(const std::string& path) {
    return ShowWriteFailure(ReplaceCommandTableFile(path));
}

CommandFileLoad ReadCommandTableFile(const std::string& path, CommandTableViews* views) {
    FileRead file = ReadDataFile(path);
    switch (file.status) {
        case FileRead::Status::Missing:
            RememberDataFile(path, DataFileCondition::Missing);
            return CommandFileLoad::Missing;
        case FileRead::Status::Unopenable:
            RememberDataFile(path, DataFileCondition::Unreadable, file.reason);
            return CommandFileLoad::Unopenable;
        case FileRead::Status::Unusable:
            // Nothing was read, so nothing says the contents are corrupted: the reason says what
            // the file is.
            RememberDataFile(path, DataFileCondition::Unreadable, file.reason);
            ShowMessage(WithReason(kLoadFailed, file.reason));
            return CommandFileLoad::Unreadable;
        case FileRead::Status::Read:
            break;
    }
    CommandFileLoad load = LoadCommandTable(file.bytes, views);
    RememberDataFile(path, load == CommandFileLoad::Loaded ? DataFileCondition::Read
                                                           : DataFileCondition::LoadedWithMessage);
    return load;
}

std::optional<CommandTableInFile> CommandTableOfFileBytes(std::string_view bytes) {
    CommandTableInFile table;
    DeferredViews unused;
    auto keep = [&table](int group, int slot, const CommandEntry& entry) {
        table.records.push_back({group, slot, entry});
    };
    if (!LoadRecords(bytes, unused, table.activeGroup, keep))
        return std::nullopt;
    return table;
}

CommandFileLoad LoadCommandTable(std::string_view bytes, CommandTableViews* views) {
    DeferredViews reports;
    bool complete = false;
    {
        std::unique_lock lock(g_libraryLock);
        int activeGroup = g_nActiveGroup;
        complete = LoadRecords(bytes, reports, activeGroup, StoreEntry);
        g_nActiveGroup = activeGroup;
    }
    reports.ReplayTo(views);
    if (!complete) {
        ShowMessage(kLoadCorrupted);
        return CommandFileLoad::Corrupted;
    }
    return CommandFileLoad::Loaded;
}
