#pragma once

#include <cstdint>

// The high-resolution counter that timestamps line changes.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t Counter() = 0;
    virtual std::int64_t Frequency() = 0;
};
