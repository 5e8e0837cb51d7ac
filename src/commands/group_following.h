#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "commands/command_additions.h"

// The window in front of the desktop, as a window backend reports it.
struct FrontWindow {
    std::uint64_t id = 0;  // the backend's own name for the window; 0: no window is in front
    std::string windowClass;
    std::string title;
    // The backend knows the class only in lower case (KWin's X11 windows): the class a group
    // names is compared in lower case then.
    bool classInLowerCase = false;
    bool operator==(const FrontWindow&) const = default;
};

// Whether the window is the one the group names: the class and the title that are given equal
// the window's exactly, as for a target window; a group that names neither names no window.
bool WindowFits(const GroupWindow& named, const FrontWindow& window);

// Which group is active while groups follow the window in front. When a window a group names
// comes to the front, that group becomes active; when it leaves the front, the group that was
// active when it came back comes back. A group chosen by hand meanwhile stays until the front
// window changes again. A change of the front window's title alone counts only when it changes
// which group the window names; no window in front changes nothing. Used by one thread at a
// time (the program's follower).
class GroupFollower {
  public:
    // The group to make active now; none when the active group stays. groupWindows holds each
    // group's window, at its position.
    std::optional<int> FrontWindowChanged(const FrontWindow& window, int activeGroup,
                                          std::span<const GroupWindow> groupWindows);

    // The group whose window is in front, while it is; and the group active when it came.
    std::optional<int> FollowedGroup() const { return following_; }
    int GroupBefore() const { return before_; }

  private:
    std::optional<int> following_;  // the group whose window is in front
    int before_ = 0;                // the group active when that window came to the front
    std::optional<std::uint64_t> front_;
};
