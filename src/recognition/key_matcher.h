#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Decides whether the newest received durations are the pulse train of a learned key. The
// caller holds g_libraryLock (shared at least) around every call.

// 1: among the keys that agree at one duration the best wins; 0: the first in key order
// (--exact). Set at start-up; read by the matcher.
extern std::atomic<int> g_bBestOfAgreeingKeys;

// The error of a received duration against a learned sample, in percent of the learned sample:
// computed in extended precision, the learned sample taken as a signed 32-bit number, rounded to
// single precision.
float SampleError(std::uint32_t learned, std::uint32_t received);

// True when the error is strictly below the tolerance in force. Writes its piece of the debug
// trace in debug mode.
bool SampleMatches(std::uint32_t learned, std::uint32_t received);

// True when all samples of key k's frame (KeyFrame) match the newest durations of the window
// (newest compared first). A key without samples never matches.
bool KeyMatches(int k, std::span<const std::uint32_t> window);

// The key whose samples all match. Where several keys agree, the best of them wins
// (g_bBestOfAgreeingKeys): the most samples, then the smallest largest error, then the lowest
// index, so a press whose whole train matched never runs a key whose shorter train is its tail;
// the debug trace, which follows the keys in order up to the first that agrees, then gets one
// line naming the better key. Without it, the first key in key order. When no key agrees and
// twins are on (g_bToggleTwins), the first key, in key order, whose toggle twin matches by the
// same rules; the debug trace then gets one line naming it. None when nothing matches.
std::optional<int> FindMatchingKey(std::span<const std::uint32_t> window);

// The same search, saying also whether the key's toggle twin matched.
struct KeyMatch {
    int key = 0;
    bool twin = false;
};
std::optional<KeyMatch> FindKeyMatch(std::span<const std::uint32_t> window);

// Whether key k's toggle twin takes part in matching: the key has one, and no other key's
// learned durations match it at the tolerance in force (that key answers those presses).
bool ToggleTwinInUse(int k);

// For people: what key k's learned durations were read as and what that means for its presses,
// e.g. "RC-5 address 0 command 12: answers both toggle states"; empty for other keys.
std::string ToggleTwinNote(int k);

// The received durations that match one learned sample at one tolerance: the durations from
// low to low + width, or, when outside is set, all the others. SampleMatches(a, b) is
// ComputeSampleBounds(a, tolerance).Contains(b) for every b, so outside debug mode the matcher
// compares against these precomputed bounds and needs no division.
struct SampleBounds {
    std::uint32_t low = 0;
    std::uint32_t width = 0;
    bool outside = false;
    bool Contains(std::uint32_t received) const {
        return (static_cast<std::uint32_t>(received - low) <= width) != outside;
    }
};
SampleBounds ComputeSampleBounds(std::uint32_t learned, int tolerance);
