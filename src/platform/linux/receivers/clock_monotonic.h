#pragma once

#include <cstdint>

#include "core/clock.h"

// The counter that timestamps line changes: CLOCK_MONOTONIC read as a 1 GHz counter.
class MonotonicClock : public Clock {
  public:
    std::int64_t Counter() override;  // nanoseconds
    std::int64_t Frequency() override { return 1000000000; }
};
