#pragma once

#include <functional>
#include <memory>
#include <string>

#include "commands/group_following.h"

class SessionChoice;

// Follows the window in front of the desktop by the session's own events (never by asking
// again and again), on a thread of its own or on the session's bus connection. Ending the watch
// (destroying it) waits until no report runs any more.
class FrontWindowWatch {
  public:
    // Runs on the watch's own thread, once at the start and after each change of the front
    // window or of its title; it must not wait for the user-interface thread.
    using Changed = std::function<void(const FrontWindow&)>;

    virtual ~FrontWindowWatch() = default;
};

// Starts following the front window as the session's window backend allows. Null, with the
// reason in `problem` (one sentence for people), where the session offers no way to.
std::unique_ptr<FrontWindowWatch> WatchFrontWindow(const SessionChoice& choice,
                                                   FrontWindowWatch::Changed changed,
                                                   std::string& problem);
