// Reads any bytes as a command table file (Zorvane.bin). Checks that every stored slot carries a
// command or a port mapping and lies in a group the views were told of, under that group's name,
// and that a file loaded without a message, written back and loaded again, gives the same table
// and shows the same groups.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/command_entry.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "commands/command_table_views.h"
#include "fuzz_support.h"

namespace {

// What the views were told, group by group. A load reports a group's entries and mappings in
// file order and a save writes them in slot order, so each group's lists are compared sorted.
class ReportedViews : public CommandTableViews {
  public:
    struct Group {
        std::string name;
        std::vector<std::string> entries;
        std::vector<int> mappedSlots;
        bool operator==(const Group&) const = default;
    };

    void AppendGroup(const std::string& groupName) override {
        groups.push_back({groupName, {}, {}});
        // A record that starts a group reports its mapping before the group.
        if (pendingMapping_ >= 0)
            groups.back().mappedSlots.push_back(std::exchange(pendingMapping_, -1));
    }
    void AppendEntry(const std::string& entryName) override {
        Require(!groups.empty() && pendingMapping_ < 0, "an entry goes under a reported group");
        groups.back().entries.push_back(entryName);
    }
    void AppendPortMapping(int group, int slot, const CommandEntry& entry) override {
        Require(IsTableSlot(group, slot) && entry.portInUse == 1,
                "a port mapping names a slot of the table and is in use");
        Require(pendingMapping_ < 0, "one mapping per record");
        if (group == static_cast<int>(groups.size())) {
            pendingMapping_ = slot;
        } else {
            Require(group + 1 == static_cast<int>(groups.size()), "a mapping is in the last group");
            groups.back().mappedSlots.push_back(slot);
        }
    }

    std::vector<Group> Sorted() const {
        Require(pendingMapping_ < 0, "a mapping's group is reported");
        std::vector<Group> sorted = groups;
        for (Group& group : sorted) {
            std::sort(group.entries.begin(), group.entries.end());
            std::sort(group.mappedSlots.begin(), group.mappedSlots.end());
        }
        return sorted;
    }

    std::vector<Group> groups;

  private:
    int pendingMapping_ = -1;
};

void CheckTable(const ReportedViews& views) {
    Require(g_nActiveGroup >= 0 && g_nActiveGroup < kGroupCount,
            "the active group is a group of the table");
    const int groups = static_cast<int>(views.groups.size());
    Require(groups <= kGroupCount, "at most 30 groups are reported");
    const CommandEntry empty;
    for (int group = 0; group < kGroupCount; ++group)
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const CommandEntry& entry = g_commandTable[group][slot];
            if (entry == empty)
                continue;
            Require(entry.commandInUse == 1 || entry.portInUse == 1,
                    "a stored slot carries a command or a port mapping");
            Require(group < groups && entry.groupName == views.groups[group].name,
                    "a stored slot lies in a reported group and carries its name");
            const std::vector<int>& mapped = views.groups[group].mappedSlots;
            Require((entry.portInUse == 1) ==
                        (std::find(mapped.begin(), mapped.end(), slot) != mapped.end()),
                    "a slot's port mapping is reported");
        }
}

// Loads the bytes into the empty table and checks what the load left.
CommandFileLoad Load(std::string_view bytes, ReportedViews& views) {
    const CommandFileLoad result = LoadCommandTable(bytes, &views);
    CheckTable(views);
    return result;
}

// Empties the table again, faster than ResetProgramState: only the rows of the reported groups,
// which hold every stored slot (CheckTable).
void EmptyLoadedRows(const ReportedViews& views) {
    for (std::size_t row = 0; row < views.groups.size(); ++row)
        g_commandTable[row].fill(CommandEntry{});
    g_nActiveGroup = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MessageLog& messages = StartRun();
    ReportedViews views;
    const CommandFileLoad result = Load(AsText(data, size), views);
    // Every stored slot is saved (CheckTable), so the file written is the whole table.
    const std::string bytes = messages.texts.empty() ? SerializeCommandTable() : "";
    EmptyLoadedRows(views);
    Require(result == CommandFileLoad::Loaded || result == CommandFileLoad::Corrupted,
            "bytes load or are corrupted");
    Require(messages.texts.empty() == (result == CommandFileLoad::Loaded),
            "a message is shown for a corrupted file only");
    Require(messages.texts.size() <= 1, "at most one message");
    if (!messages.texts.empty())
        return 0;

    ReportedViews again;
    Require(Load(bytes, again) == CommandFileLoad::Loaded, "the written file loads completely");
    Require(messages.texts.empty(), "the written file loads without a message");
    Require(SerializeCommandTable() == bytes, "the written file loads back to the same table");
    EmptyLoadedRows(again);
    Require(again.Sorted() == views.Sorted(), "the written file shows the same groups");
    return 0;
}
