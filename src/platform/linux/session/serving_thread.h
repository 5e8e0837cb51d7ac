#pragma once

#include <functional>
#include <thread>

#include "platform/linux/unique_fd.h"
#include "platform/session_control.h"

// A thread that serves one descriptor: it waits until the descriptor is ready (or the wait's
// time is over) and serves it, again and again until the object is destroyed.
class ServingThread : public ControlPublication {
  public:
    struct Wait {
        int fd = -1;
        short events = 0;
        int timeoutMs = -1;  // -1: no time limit
    };

    // next says what to wait for, each time anew; serve is called after every wait.
    ServingThread(std::function<Wait()> next, std::function<void()> serve);
    ~ServingThread() override;

  private:
    void Loop();

    std::function<Wait()> next_;
    std::function<void()> serve_;
    UniqueFd stop_;  // an eventfd, written once to end the loop
    std::thread thread_;
};
