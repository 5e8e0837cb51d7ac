#pragma once

#include <mutex>
#include <optional>

#include "commands/group_following.h"

// The active group following the window in front, for a program: the groups' windows
// (GroupWindowOf) decide, g_nActiveGroup changes. Such a change is no change to save, and saves
// keep the group chosen without it (ActiveGroupToKeep).
class ActiveGroupFollower {
  public:
    // Decides under g_libraryLock's shared hold (the caller holds none) and sets
    // g_nActiveGroup; the group made active, none when the active group stays.
    std::optional<int> FrontWindowChanged(const FrontWindow& window);

  private:
    std::mutex mutex_;  // one decision at a time
    GroupFollower follower_;
};

// Whether a group names a window to follow. The caller holds g_libraryLock at least shared.
bool AnyGroupFollowsWindow();
