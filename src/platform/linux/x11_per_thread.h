#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <thread>

// One object per calling thread, made at that thread's first call; all of them are destroyed
// with the owner (after the threads have finished with them). An X connection must not be used
// by two threads at once, so each thread gets its own.
template <typename T>
class PerThread {
  public:
    T& ForThisThread() {
        std::lock_guard lock(mutex_);
        std::unique_ptr<T>& item = items_[std::this_thread::get_id()];
        if (!item) {
            item = std::make_unique<T>();
        }
        return *item;
    }

  private:
    std::mutex mutex_;
    std::map<std::thread::id, std::unique_ptr<T>> items_;
};
