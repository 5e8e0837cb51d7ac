#pragma once

#include <string>

#include "commands/command_entry.h"
#include "core/view_registry.h"

// The views that show the command table: the Configure tree with the two group selectors (the
// main window's Active Group selector and the Parallel-port page's), and the Parallel-port page's
// mapping list. Group position g in these views is row g of the table, always: the views are told
// by position, never by text. Each row of the mapping list carries the group and slot (= key
// index) of its slot.
//
// Loading Zorvane.bin reports every record with the three Append methods, in file order. The
// editing operations (Add and Delete of both pages, key deletion) report their changes with the
// others, after they have released g_libraryLock, in the order they happened: a position always
// means the position in the views as the reports before it left them.
class CommandTableViews {
  public:
    virtual ~CommandTableViews() = default;

    // A group at the end of the tree and of both group selectors.
    virtual void AppendGroup(const std::string& groupName) = 0;
    // An entry item under the group appended last; the group is expanded.
    virtual void AppendEntry(const std::string& entryName) = 0;
    // A row at the end of the mapping list for slot [group][slot], which holds the entry.
    virtual void AppendPortMapping(int group, int slot, const CommandEntry& entry) = 0;

    // An entry item appended under the group at position group (which exists); the group is
    // expanded.
    virtual void AppendEntryToGroup(int /*group*/, const std::string& /*entryName*/) {}
    // Removes the entry item under the group at position group whose text, without leading and
    // trailing spaces, equals entryName. Only the item: a group that must leave is told with
    // RemoveGroup.
    virtual void RemoveEntry(int /*group*/, const std::string& /*entryName*/) {}
    // The group at this position leaves the tree and both group selectors; the groups behind it
    // move up one position, and so do the group positions that mapping rows carry (the table's
    // rows moved the same way). Never reported for a group that still has a mapping row.
    virtual void RemoveGroup(int /*group*/) {}
    // A row for slot [group][slot], which holds the entry, inserted into the mapping list
    // directly after the last row of its group, or at the end when the group has no row yet
    // (FindInsertRow in parport/port_mappings.h gives that row from the rows' groups); it is
    // selected and scrolled into view.
    virtual void InsertPortMapping(int /*group*/, int /*slot*/, const CommandEntry& /*entry*/) {}
    // Removes the mapping row of slot [group][slot].
    virtual void RemovePortMapping(int /*group*/, int /*slot*/) {}
    // The Active Group selector shows item group; when g_nActiveGroup changed with a group that
    // left, it is that group, otherwise only what the selector shows changes.
    virtual void ShowActiveGroup(int /*group*/) {}
};

// Set by the program that shows the command table; null when nothing shows it. The editing
// operations report to these views; loading reports to the views it is given.
inline void SetCommandTableViews(CommandTableViews* views) {
    ViewRegistry<CommandTableViews>::Set(views);
}
inline CommandTableViews* GetCommandTableViews() {
    return ViewRegistry<CommandTableViews>::Get();
}
