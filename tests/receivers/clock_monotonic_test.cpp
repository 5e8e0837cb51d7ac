/*
 * Checks the clock's frequency and its counter: a 2 ms sleep must count at least 2,000,000, with
 * no upper bound because sleeps can overrun.
 */
#include "platform/linux/receivers/clock_monotonic.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MonotonicClock, CountsNanosecondsAtOneGigahertz) {
    MonotonicClock clock;
    EXPECT_EQ(clock.Frequency(), 1000000000);
    const std::int64_t before = clock.Counter();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(clock.Counter() - before, 2000000);
}

}  // namespace
