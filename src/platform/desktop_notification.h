#pragma once

#include <memory>
#include <string>

// A notification through the desktop's notification service (on Linux
// org.freedesktop.Notifications on the session bus), sent without waiting for the service's
// answer; where no service runs, nothing happens. Safe from any thread.
void SendDesktopNotification(const std::string& summary, const std::string& body);

// Notifications of which each takes the place of the one sent before, while that one still
// shows (on Linux the service's replaces_id), so that one notification says the latest state
// ("Group: Media"). Used by one thread at a time.
class ReplacingNotification {
  public:
    ReplacingNotification();
    ~ReplacingNotification();
    ReplacingNotification(const ReplacingNotification&) = delete;
    ReplacingNotification& operator=(const ReplacingNotification&) = delete;

    void Send(const std::string& summary, const std::string& body);

    struct State;

  private:
    std::shared_ptr<State> state_;
};
