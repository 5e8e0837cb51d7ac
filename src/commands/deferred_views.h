#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands/command_table_views.h"

// Keeps the reports of a change made under g_libraryLock, to give them to the views once the lock
// is released: a view may read the table while it updates.
class DeferredViews : public CommandTableViews {
  public:
    void AppendGroup(const std::string& groupName) override {
        Keep([=](CommandTableViews& views) { views.AppendGroup(groupName); });
    }
    void AppendEntry(const std::string& entryName) override {
        Keep([=](CommandTableViews& views) { views.AppendEntry(entryName); });
    }
    void AppendPortMapping(int group, int slot, const CommandEntry& entry) override {
        Keep([=](CommandTableViews& views) { views.AppendPortMapping(group, slot, entry); });
    }
    void AppendEntryToGroup(int group, const std::string& entryName) override {
        Keep([=](CommandTableViews& views) { views.AppendEntryToGroup(group, entryName); });
    }
    void RemoveEntry(int group, const std::string& entryName) override {
        Keep([=](CommandTableViews& views) { views.RemoveEntry(group, entryName); });
    }
    void RemoveGroup(int group) override {
        Keep([=](CommandTableViews& views) { views.RemoveGroup(group); });
    }
    void InsertPortMapping(int group, int slot, const CommandEntry& entry) override {
        Keep([=](CommandTableViews& views) { views.InsertPortMapping(group, slot, entry); });
    }
    void RemovePortMapping(int group, int slot) override {
        Keep([=](CommandTableViews& views) { views.RemovePortMapping(group, slot); });
    }
    void ShowActiveGroup(int group) override {
        Keep([=](CommandTableViews& views) { views.ShowActiveGroup(group); });
    }

    // Gives every report kept, in order; nothing when views is null.
    void ReplayTo(CommandTableViews* views) const {
        if (!views)
            return;
        for (const auto& report : reports_)
            report(*views);
    }

  private:
    void Keep(std::function<void(CommandTableViews&)> report) {
        reports_.push_back(std::move(report));
    }
    std::vector<std::function<void(CommandTableViews&)>> reports_;
};
