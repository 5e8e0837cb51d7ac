#include "platform/linux/receivers/receiver_release_event.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

ReleaseEvent::ReleaseEvent() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void ReleaseEvent::Request() {
    requested_.store(true);
    const std::uint64_t one = 1;
    // The counter is never read back, so it stays readable; a full counter is readable too.
    [[maybe_unused]] ssize_t written = write(fd_.Get(), &one, sizeof one);
}
