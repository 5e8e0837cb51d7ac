#pragma once

#include <condition_variable>
#include <mutex>

// An event that wakes one waiter and clears itself when that waiter returns.
class AutoResetEvent {
  public:
    void Set() {
        {
            std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        changed_.notify_one();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return signalled_; });
        signalled_ = false;
    }

    // False when the deadline came first.
    template <typename TimePoint>
    bool WaitUntil(TimePoint deadline) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_until(lock, deadline, [this] { return signalled_; }))
            return false;
        signalled_ = false;
        return true;
    }

    void Reset() {
        std::lock_guard lock(mutex_);
        signalled_ = false;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
};
