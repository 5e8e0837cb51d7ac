/*
 * Stands in for the real views in tests by turning each report into a line of text. Tests compare
 * the lines with an expected list, which checks content, number and order of the reports at once.
 * Nothing is reset between loads, so a test that wants a fresh start clears the lines or assigns a
 * new object.
 */
#pragma once

#include <string>
#include <vector>

#include "commands/command_entry.h"
#include "commands/command_table_views.h"

// Records every report as one line: "group NAME", "entry NAME",
// "port GROUP/SLOT GROUPNAME KEYNAME DATA", "entry GROUP NAME", "remove entry GROUP NAME",
// "remove group GROUP", "insert port GROUP/SLOT GROUPNAME KEYNAME DATA",
// "remove port GROUP/SLOT", "show group GROUP".
class RecordingViews : public CommandTableViews {
  public:
    void AppendGroup(const std::string& groupName) override {
        lines.push_back("group " + groupName);
        ++groupCount;
    }
    // Carries no row, so the entry belongs to the group appended last; AppendEntryToGroup names
    // its row instead.
    void AppendEntry(const std::string& entryName) override {
        lines.push_back("entry " + entryName);
    }
    void AppendPortMapping(int group, int slot, const CommandEntry& entry) override {
        lines.push_back("port " + Mapping(group, slot, entry));
        // Only appended mappings are collected here; inserting or removing one later changes the
        // lines but not this list.
        mappings.push_back({group, slot});
    }
    void AppendEntryToGroup(int group, const std::string& entryName) override {
        lines.push_back("entry " + std::to_string(group) + " " + entryName);
    }
    void RemoveEntry(int group, const std::string& entryName) override {
        lines.push_back("remove entry " + std::to_string(group) + " " + entryName);
    }
    void RemoveGroup(int group) override {
        lines.push_back("remove group " + std::to_string(group));
        --groupCount;
    }
    void InsertPortMapping(int group, int slot, const CommandEntry& entry) override {
        lines.push_back("insert port " + Mapping(group, slot, entry));
    }
    void RemovePortMapping(int group, int slot) override {
        lines.push_back("remove port " + std::to_string(group) + "/" + std::to_string(slot));
    }
    void ShowActiveGroup(int group) override {
        lines.push_back("show group " + std::to_string(group));
    }

    struct Slot {
        int group;
        int slot;
    };
    std::vector<std::string> lines;
    std::vector<Slot> mappings;
    // Goes up with each appended group and down with each removed one.
    int groupCount = 0;

  private:
    // The data byte is promoted to int, so it prints as a number: 0x5A gives 90, not the letter Z.
    static std::string Mapping(int group, int slot, const CommandEntry& entry) {
        return std::to_string(group) + "/" + std::to_string(slot) + " " + entry.groupName + " " +
               entry.keyName + " " + std::to_string(entry.portData);
    }
};
