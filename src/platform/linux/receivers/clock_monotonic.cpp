/*
 * Joins seconds and nanoseconds into one count: 2 s and 5 ns give 2000000005.
 */
#include "platform/linux/receivers/clock_monotonic.h"

#include <time.h>

std::int64_t MonotonicClock::Counter() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
