#pragma once

#include <string>
#include <vector>

#include "commands/command_table_views.h"

// Records every report of a load as one line: "group NAME", "entry NAME",
// "port GROUP/SLOT GROUPNAME KEYNAME DATA".
class RecordingViews : public CommandTableViews {
  public:
    void AppendGroup(const std::string& groupName) override {
        lines.push_back("group " + groupName);
        ++groupCount;
    }
    void AppendEntry(const std::string& entryName) override {
        lines.push_back("entry " + entryName);
    }
    void AppendPortMapping(int group, int slot, const CommandEntry& entry) override {
        lines.push_back("port " + std::to_string(group) + "/" + std::to_string(slot) + " " +
                        entry.groupName + " " + entry.keyName + " " +
                        std::to_string(entry.portData));
        mappings.push_back({group, slot});
    }

    struct Slot {
        int group;
        int slot;
    };
    std::vector<std::string> lines;
    std::vector<Slot> mappings;
    int groupCount = 0;
};
