#pragma once

#include <atomic>
#include <cstdint>
#include <shared_mutex>

// Guards the key library (keys/key_library.h) and the command table (commands/command_table.h)
// together: every change of either holds it exclusively for the whole change; the recognition
// worker holds it shared once per duration. Nobody holds it while keys are typed, a program is
// started, a message box is open or the user-interface thread is called.
//
// Since every change is an exclusive hold, the count of exclusive holds tells whoever keeps a
// copy of the library (the desktop program's recovery set) that it may have changed.
class LibraryLock {
  public:
    void lock() { mutex_.lock(); }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() {
        changes_.fetch_add(1, std::memory_order_relaxed);
        mutex_.unlock();
    }
    void lock_shared() { mutex_.lock_shared(); }
    bool try_lock_shared() { return mutex_.try_lock_shared(); }
    void unlock_shared() { mutex_.unlock_shared(); }

    // How many exclusive holds have ended so far; read from any thread.
    std::uint64_t Changes() const { return changes_.load(std::memory_order_relaxed); }

  private:
    std::shared_mutex mutex_;
    std::atomic<std::uint64_t> changes_{0};
};

extern LibraryLock g_libraryLock;
