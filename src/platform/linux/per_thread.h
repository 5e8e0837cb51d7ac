#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One object per calling thread, made at that thread's first call and destroyed when that thread
// ends or, for threads still running, with the owner (which must outlive their use of it). An X
// or Wayland connection must not be used by two threads at once, so each thread gets its own; a
// worker that is started again does not leave its old connection open.
template <typename T>
class PerThread {
  public:
    T& ForThisThread() {
        std::lock_guard lock(items_->mutex);
        std::unique_ptr<T>& item = items_->byThread[std::this_thread::get_id()];
        if (!item) {
            item = std::make_unique<T>();
            ForgetAtThreadExit(items_);
        }
        return *item;
    }

  private:
    struct Items {
        std::mutex mutex;
        std::map<std::thread::id, std::unique_ptr<T>> byThread;
    };

    static void ForgetAtThreadExit(const std::shared_ptr<Items>& items) {
        struct Forget {
            std::vector<std::weak_ptr<Items>> owners;
            ~Forget() {
                for (const std::weak_ptr<Items>& owner : owners) {
                    if (std::shared_ptr<Items> items = owner.lock()) {
                        std::unique_ptr<T> item;  // destroyed outside the lock
                        std::lock_guard lock(items->mutex);
                        auto found = items->byThread.find(std::this_thread::get_id());
                        if (found != items->byThread.end()) {
                            item = std::move(found->second);
                            items->byThread.erase(found);
                        }
                    }
                }
            }
        };
        thread_local Forget forget;
        forget.owners.push_back(items);
    }

    std::shared_ptr<Items> items_ = std::make_shared<Items>();
};
