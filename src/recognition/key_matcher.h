#pragma once

#include <cstdint>
#include <optional>
#include <span>

// Decides whether the newest received durations are the pulse train of a learned key. The
// caller holds g_libraryLock (shared at least) around every call.

// The error of a received duration against a learned sample, in percent of the learned sample:
// computed in extended precision, the learned sample taken as a signed 32-bit number, rounded to
// single precision.
float SampleError(std::uint32_t learned, std::uint32_t received);

// True when the error is strictly below the tolerance in force. Writes its piece of the debug
// trace in debug mode.
bool SampleMatches(std::uint32_t learned, std::uint32_t received);

// True when all samples of key k match the newest durations of the window (newest compared
// first). A key without samples never matches.
bool KeyMatches(int k, std::span<const std::uint32_t> window);

// The first key, in key order, whose samples all match; none when no key matches.
std::optional<int> FindMatchingKey(std::span<const std::uint32_t> window);

// The received durations that match a learned sample form the distances [low, high) around it:
// SampleMatches(a, b) == (low <= |a - b| < high) for every b. The matcher precomputes these per
// learned sample and tolerance, so a comparison outside debug mode costs no division.
struct SampleBounds {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool Contains(std::uint32_t learned, std::uint32_t received) const {
        std::uint64_t difference = learned > received ? learned - received : received - learned;
        return low <= difference && difference < high;
    }
};
SampleBounds ComputeSampleBounds(std::uint32_t learned, int tolerance);
