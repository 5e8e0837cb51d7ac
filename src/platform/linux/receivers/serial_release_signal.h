#pragma once

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <mutex>

// Releases a blocking system call (an ioctl that cannot be polled) on another thread: a
// dedicated real-time signal, whose handler is installed without SA_RESTART, interrupts the call
// with EINTR. A signal that lands between the check of the request and the call is lost, so the
// releasing side repeats Request() until the waiting thread has left.
class SignalRelease {
  public:
    enum class Result { Done, Released, Failed };

    SignalRelease();
    // Lets the signal reach the calling thread; call it on the thread that will wait.
    static void PrepareThread();

    // Runs blockingCall (returning -1 with errno on failure) on the calling thread until it
    // succeeds (Done), fails with anything but EINTR (Failed, errno kept) or a release was
    // requested (Released). An EINTR without a request calls it again.
    template <typename Call>
    Result Wait(Call blockingCall) {
        Waiter registration(*this);
        for (;;) {
            if (Requested()) {
                return Result::Released;
            }
            if (blockingCall() != -1) {
                return Result::Done;
            }
            if (errno != EINTR) {
                return Result::Failed;
            }
        }
    }

    // From any thread, any number of times: the current wait and every later one return
    // Released.
    void Request();
    bool Requested() const { return requested_.load(); }

  private:
    // Registers the waiting thread for the duration of one Wait, so the signal only goes to a
    // thread that is alive and waiting.
    class Waiter {
      public:
        explicit Waiter(SignalRelease& release);
        ~Waiter();
        Waiter(const Waiter&) = delete;
        Waiter& operator=(const Waiter&) = delete;

      private:
        SignalRelease& release_;
    };

    std::atomic<bool> requested_{false};
    std::mutex mutex_;
    bool waiting_ = false;  // guarded by mutex_
    pthread_t waiter_{};    // guarded by mutex_
};
