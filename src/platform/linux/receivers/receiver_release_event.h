#pragma once

#include <atomic>

#include "platform/linux/unique_fd.h"

// Releases a receiver that waits with poll(): Request() makes the event descriptor readable for
// good, so a pending poll and every later one return.
class ReleaseEvent {
  public:
    ReleaseEvent();
    // False when the event descriptor could not be created.
    bool Valid() const { return fd_.Valid(); }
    // The descriptor to poll for POLLIN.
    int Descriptor() const { return fd_.Get(); }
    // From any thread, any number of times.
    void Request();
    bool Requested() const { return requested_.load(); }

  private:
    UniqueFd fd_;
    std::atomic<bool> requested_{false};
};
