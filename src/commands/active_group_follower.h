#pragma once

#include <mutex>
#include <optional>

#include "commands/group_following.h"

// The active group following the window in front, for a program: the groups' windows
// (GroupWindowOf) decide, g_nActiveGroup changes. Such a change is no change to save.
class ActiveGroupFollower {
  public:
    // Decides under g_libraryLock's shared hold (the caller holds none) and sets
    // g_nActiveGroup; the group made active, none when the active group stays.
    std::optional<int> FrontWindowChanged(const FrontWindow& window);

    // The group to keep as the active one at exit: the group that would be active if no window
    // were followed.
    int GroupToKeep() const;

  private:
    mutable std::mutex mutex_;  // the watch's thread decides, the program's exit asks
    GroupFollower follower_;
};

// Whether a group names a window to follow. The caller holds g_libraryLock at least shared.
bool AnyGroupFollowsWindow();
