#include "commands/group_following.h"

#include "core/text_rules.h"

namespace {

bool ClassFits(const std::string& named, const FrontWindow& window) {
    if (window.windowClass == named)
        return true;
    return window.classInLowerCase && EqualsIgnoreCase(window.windowClass, named);
}

std::optional<int> NamedGroup(const FrontWindow& window, std::span<const GroupWindow> groups) {
    for (std::size_t group = 0; group < groups.size(); ++group) {
        if (WindowFits(groups[group], window))
            return static_cast<int>(group);
    }
    return std::nullopt;
}

}  // namespace

bool WindowFits(const GroupWindow& named, const FrontWindow& window) {
    if (window.id == 0 || (named.windowClass.empty() && named.windowTitle.empty()))
        return false;
    return (named.windowClass.empty() || ClassFits(named.windowClass, window)) &&
           (named.windowTitle.empty() || named.windowTitle == window.title);
}

std::optional<int> GroupFollower::FrontWindowChanged(const FrontWindow& window, int activeGroup,
                                                     std::span<const GroupWindow> groupWindows) {
    // Between two windows the desktop reports none in front for a moment (and when the last
    // window closes): the group stays until a window comes to the front.
    if (window.id == 0)
        return std::nullopt;
    const bool otherWindow = front_ != window.id;
    front_ = window.id;
    const std::optional<int> named = NamedGroup(window, groupWindows);
    if (!otherWindow && named == following_)
        return std::nullopt;
    if (named) {
        if (!following_)
            before_ = activeGroup;
        following_ = named;
        return *named == activeGroup ? std::nullopt : named;
    }
    if (!following_)
        return std::nullopt;
    following_.reset();
    // Groups may have left since: the first group stands in for one that is gone.
    const int back = before_ < static_cast<int>(groupWindows.size()) ? before_ : 0;
    return back == activeGroup || groupWindows.empty() ? std::nullopt : std::optional<int>(back);
}
