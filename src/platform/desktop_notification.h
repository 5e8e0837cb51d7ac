#pragma once

#include <string>

// A notification through the desktop's notification service (on Linux
// org.freedesktop.Notifications on the session bus), sent without waiting for the service's
// answer; where no service runs, nothing happens. Call it on a thread with a Qt event loop or
// none at all.
void SendDesktopNotification(const std::string& summary, const std::string& body);
