#pragma once

#include <string>

class CommandTableViews;

// The groups of the command table. Group g is row g of the table, at position g in the tree and
// in both group selectors. A group lives as long as one of its slots carries a command entry or a
// port mapping, and the rows behind a group that leaves move up: the groups are the rows up to the
// last one that carries something. The caller holds g_libraryLock: exclusively for a change, at
// least shared for a look-up.

// Whether a slot of the row carries a command entry or a port mapping.
bool GroupInUse(int group);

// The number of groups.
int GroupCount();

// The group's name: the groupName of its slots.
std::string GroupName(int group);

// The first group of this name, compared byte for byte; -1 when none has it.
int FindGroup(const std::string& name);

// Removes the groups among the first groupCount that carry nothing any more, the highest position
// first: the rows behind each move up one row, the last row is emptied, and g_nActiveGroup keeps
// pointing at its group (the first group when the active one left). Each removal is reported to
// the views, and the active group when it changed.
void RemoveEmptyGroups(int groupCount, CommandTableViews& views);
