#pragma once

#include <memory>

#include "commands/active_group_follower.h"
#include "platform/front_window_watch.h"

// While `run` runs, the groups follow the window in front: each group the front window makes
// active is said on standard error ("Group: Media"), as a group chosen by hand is.
struct RunFrontWindowGroups {
    ActiveGroupFollower follower;
    std::unique_ptr<FrontWindowWatch> watch;  // ends first: no report comes after
};

// Starts following when a group names a window; null when none does or the session offers no
// way to follow the window in front (said on standard error then).
std::unique_ptr<RunFrontWindowGroups> FollowFrontWindowInRun();
