#include "commands/active_group_follower.h"

#include <shared_mutex>
#include <vector>

#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "core/library_lock.h"

namespace {

std::vector<GroupWindow> GroupWindows() {
    std::vector<GroupWindow> windows;
    for (int group = 0; group < GroupCount(); ++group)
        windows.push_back(GroupWindowOf(group));
    return windows;
}

}  // namespace

std::optional<int> ActiveGroupFollower::FrontWindowChanged(const FrontWindow& window) {
    std::lock_guard own(mutex_);
    std::shared_lock lock(g_libraryLock);
    std::optional<int> group =
        follower_.FrontWindowChanged(window, g_nActiveGroup, GroupWindows());
    g_nFollowedGroup = follower_.FollowedGroup().value_or(-1);
    g_nGroupBeforeFollowing = follower_.GroupBefore();
    if (group)
        g_nActiveGroup = *group;
    return group;
}

bool AnyGroupFollowsWindow() {
    for (int group = 0; group < GroupCount(); ++group) {
        const GroupWindow window = GroupWindowOf(group);
        if (!window.windowClass.empty() || !window.windowTitle.empty())
            return true;
    }
    return false;
}
