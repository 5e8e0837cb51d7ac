#pragma once

#include <optional>
#include <string>

// The active group as people choose it by hand: the group hot-keys, the Active Group box, the
// control interface (`zorvane --next-group`, `--group NAME`). The caller holds g_libraryLock: at
// least shared to look a group up, exclusively around ChooseGroupByHand in a program whose
// recognition runs on another thread.

enum class GroupStep { Next, Previous };

// The group one step from selection among count groups, round the end: with no selection the
// first; -1 when there are no groups.
int GroupAfterStep(GroupStep step, int selection, int count);

// The group a name given by a user names (its name, or "#N"); none, with a reason that names the
// groups there are.
std::optional<int> GroupNamedByUser(const std::string& text, std::string& problem);

// Makes the group the active group, as chosen by hand.
void ChooseGroupByHand(int group);
