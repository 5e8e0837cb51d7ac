/*
 * Makes a group active to suit the window in front. Reports are queued to this object's thread and
 * stored in front_; the follower then names a group or none.
 */
#include "gui/main_window/front_window_groups.h"

#include "gui/main_window/main_dialog.h"
#include "platform/front_window_watch.h"

FrontWindowGroups::FrontWindowGroups(CMainDialog& dialog, const SessionChoice& choice)
    : dialog_(dialog) {
    watch_ = WatchFrontWindow(
        choice,
        [this](const FrontWindow& window) {
            // The lambda holds its own copy of the window, as it runs after the report has
            // returned.
            QMetaObject::invokeMethod(
                this,
                [this, window] {
                    front_ = window;
                    FollowFrontWindow();
                },
                Qt::QueuedConnection);
        },
        problem_);
}

FrontWindowGroups::~FrontWindowGroups() = default;

void FrontWindowGroups::GroupWindowsChanged() {
    FollowFrontWindow();
}

void FrontWindowGroups::FollowFrontWindow() {
    if (std::optional<int> group = follower_.FrontWindowChanged(front_))
        dialog_.MakeGroupActive(*group);
}
