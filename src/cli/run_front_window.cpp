#include "cli/run_front_window.h"

#include <shared_mutex>
#include <string>

#include "cli/terminal_text.h"
#include "commands/command_groups.h"
#include "core/library_lock.h"
#include "core/main_window_host.h"
#include "core/text_rules.h"
#include "platform/session_choice.h"

namespace {

void SayGroup(int group) {
    std::string name;
    {
        std::shared_lock lock(g_libraryLock);
        name = TrimSpaces(GroupName(group));
    }
    g_pMainDialog->GroupSelected(group, name);
}

}  // namespace

std::unique_ptr<RunFrontWindowGroups> FollowFrontWindowInRun() {
    {
        std::shared_lock lock(g_libraryLock);
        if (!AnyGroupFollowsWindow())
            return nullptr;
    }
    auto following = std::make_unique<RunFrontWindowGroups>();
    SessionChoice choice;
    std::string problem;
    following->watch = WatchFrontWindow(
        choice,
        [follower = &following->follower](const FrontWindow& window) {
            if (std::optional<int> group = follower->FrontWindowChanged(window))
                SayGroup(*group);
        },
        problem);
    if (!following->watch) {
        PrintProblem(problem);
        return nullptr;
    }
    return following;
}
