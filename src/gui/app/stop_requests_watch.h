#pragma once

#include <QObject>
#include <functional>

// Calls onRequest on the user-interface thread, for as long as context lives, each time the system
// asks the program to stop (on Linux SIGTERM and SIGINT: logout, kill, Ctrl+C), which then no
// longer ends the process. Each system has its own file for it.
void WatchStopRequests(QObject* context, std::function<void()> onRequest);
