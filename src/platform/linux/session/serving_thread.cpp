#include "platform/linux/session/serving_thread.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>

ServingThread::ServingThread(std::function<Wait()> next, std::function<void()> serve)
    : next_(std::move(next)), serve_(std::move(serve)), stop_(eventfd(0, EFD_CLOEXEC)) {
    if (stop_)
        thread_ = std::thread([this] { Loop(); });
}

ServingThread::~ServingThread() {
    if (!thread_.joinable())
        return;
    const std::uint64_t one = 1;
    while (write(stop_.Get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
}

void ServingThread::Loop() {
    for (;;) {
        const Wait wait = next_();
        pollfd fds[2] = {{stop_.Get(), POLLIN, 0}, {wait.fd, wait.events, 0}};
        if (poll(fds, 2, wait.timeoutMs) < 0 && errno != EINTR)
            return;
        if (fds[0].revents != 0)
            return;
        serve_();
    }
}
