#include "platform/linux/sd_bus/bus_thread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <future>

namespace {

// How long until the bus's next timer, for poll; -1 when it has none.
int MillisecondsUntil(std::uint64_t monotonicMicros) {
    if (monotonicMicros == UINT64_MAX)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t nowMicros = static_cast<std::uint64_t>(now.tv_sec) * 1000000 +
                                    static_cast<std::uint64_t>(now.tv_nsec) / 1000;
    if (monotonicMicros <= nowMicros)
        return 0;
    return static_cast<int>((monotonicMicros - nowMicros + 999) / 1000);
}

}  // namespace

ServingThread::Wait NextBusWait(sd_bus* bus) {
    std::uint64_t until = UINT64_MAX;
    sd_bus_get_timeout(bus, &until);
    const int events = sd_bus_get_events(bus);
    return {sd_bus_get_fd(bus), static_cast<short>(events > 0 ? events : POLLIN),
            MillisecondsUntil(until)};
}

void ProcessPending(sd_bus* bus) {
    while (sd_bus_process(bus, nullptr) > 0) {
    }
}

BusThread::BusThread() : bus_(OpenSessionBus()), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (bus_ && wake_)
        thread_ = std::thread([this] { Loop(); });
    else
        bus_.reset();
}

BusThread::~BusThread() {
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    Wake();
    thread_.join();
}

void BusThread::Post(std::function<void()> task) {
    if (!Connected())
        return;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    Wake();
}

void BusThread::Drain() {
    if (!Connected())
        return;
    std::promise<void> ran;
    std::future<void> done = ran.get_future();
    Post([&ran] { ran.set_value(); });
    done.wait();
}

void BusThread::Wake() {
    const std::uint64_t one = 1;
    while (write(wake_.Get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

bool BusThread::RunTasks() {
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty())
                return !stopping_;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

void BusThread::Loop() {
    for (;;) {
        // A task's blocking call may have queued messages that poll would not see.
        ProcessPending(bus_.get());
        if (!RunTasks())
            return;
        ProcessPending(bus_.get());
        const ServingThread::Wait wait = NextBusWait(bus_.get());
        pollfd fds[2] = {{wake_.Get(), POLLIN, 0}, {wait.fd, wait.events, 0}};
        if (poll(fds, 2, wait.timeoutMs) < 0 && errno != EINTR)
            return;
        std::uint64_t count = 0;
        if (fds[0].revents != 0) [[maybe_unused]]
            ssize_t got = read(wake_.Get(), &count, sizeof count);
    }
}
