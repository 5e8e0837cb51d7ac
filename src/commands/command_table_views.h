#pragma once

#include <string>

#include "commands/command_entry.h"

// The views that show the command table: the Configure tree with the two group selectors (the
// main window's Active Group selector and the Parallel-port page's), and the Parallel-port page's
// mapping list. Loading Zorvane.bin reports every record to them, in file order; group position
// g in these views is row g of the table.
class CommandTableViews {
  public:
    virtual ~CommandTableViews() = default;
    // A group at the end of the tree and of both group selectors.
    virtual void AppendGroup(const std::string& groupName) = 0;
    // An entry item under the group appended last.
    virtual void AppendEntry(const std::string& entryName) = 0;
    // A row of the mapping list for slot [group][slot], which holds the entry.
    virtual void AppendPortMapping(int group, int slot, const CommandEntry& entry) = 0;
};
