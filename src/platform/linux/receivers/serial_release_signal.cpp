/*
 * Interrupts a blocking call by signalling the thread registered for it. A Waiter records that
 * thread for the length of one wait, and Request() sets the flag first and then signals under the
 * same mutex. A wait that begins after the flag is set returns before it makes its call.
 */
#include "platform/linux/receivers/serial_release_signal.h"

#include <signal.h>

namespace {

// Reserved for releasing receiver waits.
int ReleaseSignalNumber() {
    return SIGRTMIN + 4;
}

// Does nothing, but has to exist: the default action of a real-time signal would end the process.
void OnReleaseSignal(int) {}

void InstallHandlerOnce() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action = {};
        action.sa_handler = OnReleaseSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: the blocked call must return EINTR
        sigaction(ReleaseSignalNumber(), &action, nullptr);
    });
}

}  // namespace

SignalRelease::SignalRelease() {
    InstallHandlerOnce();
}

void SignalRelease::PrepareThread() {
    InstallHandlerOnce();
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, ReleaseSignalNumber());
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void SignalRelease::Request() {
    // Stored before the signal is sent, so a call that returns EINTR finds the request on the next
    // pass of the loop in Wait().
    requested_.store(true);
    std::lock_guard lock(mutex_);
    if (waiting_) {
        pthread_kill(waiter_, ReleaseSignalNumber());
    }
}

SignalRelease::Waiter::Waiter(SignalRelease& release) : release_(release) {
    std::lock_guard lock(release_.mutex_);
    release_.waiter_ = pthread_self();
    release_.waiting_ = true;
}

SignalRelease::Waiter::~Waiter() {
    // Wait() leaves errno for its caller; unlocking must not change it.
    const int savedErrno = errno;
    {
        // Request() holds this mutex while it signals, so once the lock is taken no pthread_kill
        // is under way and the thread may end after this.
        std::lock_guard lock(release_.mutex_);
        release_.waiting_ = false;
    }
    errno = savedErrno;
}
