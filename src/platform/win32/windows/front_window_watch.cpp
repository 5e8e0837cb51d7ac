// The window in front on Windows: not followed yet (SetWinEventHook with
// EVENT_SYSTEM_FOREGROUND would report it).

#include "platform/front_window_watch.h"

std::unique_ptr<FrontWindowWatch> WatchFrontWindow(const SessionChoice&,
                                                   FrontWindowWatch::Changed, std::string& problem) {
    problem = "groups cannot follow the window in front: this Windows build does not follow it";
    return nullptr;
}
