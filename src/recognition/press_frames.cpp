#include "recognition/press_frames.h"

#include <algorithm>
#include <vector>

#include "keys/key_library.h"
#include "recognition/key_matcher.h"
#include "settings/settings_in_force.h"

namespace {

using Bounds = std::vector<SampleBounds>;

// The repeat frame of remotes that send a short one of their own while a button is held, in
// the key's timing: a leader pulse (shorter than the frame's, but at least twice every other of
// its pulses), alone or followed by a space no longer than the leader's and one pulse of the
// frame's.
struct LeaderRepeat {
    SampleBounds pulse;
    SampleBounds space;
    SampleBounds lastPulse;
};

struct KeyPress {
    std::vector<Bounds> repeatFrames;
    std::optional<LeaderRepeat> leaderRepeat;
    std::uint32_t gapLimit = kShortestPressGap;
    std::uint32_t longestSpace = 0;  // the longest that a space inside the frame may last
    std::vector<int> longer;         // the keys whose frame begins with this key's frame
};

struct PressCache {
    std::vector<Bounds> frames;  // each key's frame
    std::vector<KeyPress> keys;
    std::uint64_t generation = ~std::uint64_t{0};
    int tolerance = -1;
    int presses = -1;
};

thread_local PressCache g_pressCache;

Bounds BoundsOf(std::span<const std::uint32_t> durations, int tolerance) {
    Bounds bounds;
    for (std::uint32_t duration : durations)
        bounds.push_back(ComputeSampleBounds(duration, tolerance));
    return bounds;
}

bool Fits(std::span<const SampleBounds> bounds, std::span<const std::uint32_t> durations) {
    if (bounds.empty() || durations.size() < bounds.size())
        return false;
    const std::uint32_t* received = durations.data() + (durations.size() - bounds.size());
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (!bounds[i].Contains(received[i]))
            return false;
    return true;
}

// The range from low to high, both included.
SampleBounds Range(std::uint32_t low, std::uint32_t high) {
    return {low, high >= low ? high - low : 0, high < low};
}

std::uint32_t Longest(const SampleBounds& bounds) {
    return bounds.outside ? 0xFFFFFFFFu : bounds.low + bounds.width;
}

// None unless the frame opens with a leader: a pulse at least twice as long as every other.
std::optional<LeaderRepeat> LeaderRepeatOf(std::span<const std::uint32_t> frame, int tolerance) {
    if (frame.size() < 3)
        return std::nullopt;
    std::uint32_t longestPulse = 0;
    for (std::size_t i = 2; i < frame.size(); i += 2)
        longestPulse = std::max(longestPulse, frame[i]);
    if (std::uint64_t{longestPulse} * 2 > frame[0])
        return std::nullopt;
    const std::uint32_t lastPulse = frame[(frame.size() - 1) & ~std::size_t{1}];
    return LeaderRepeat{Range(longestPulse * 2, Longest(ComputeSampleBounds(frame[0], tolerance))),
                        Range(1, Longest(ComputeSampleBounds(frame[1], tolerance))),
                        ComputeSampleBounds(lastPulse, tolerance)};
}

// The number of newest durations that are the leader repeat frame: 1 or 3, 0 when none.
std::size_t LeaderRepeatLength(const LeaderRepeat& repeat, std::span<const std::uint32_t> window) {
    const std::size_t w = window.size();
    if (w >= 3 && repeat.pulse.Contains(window[w - 3]) && repeat.space.Contains(window[w - 2]) &&
        repeat.lastPulse.Contains(window[w - 1]))
        return 3;
    if (w >= 1 && repeat.pulse.Contains(window[w - 1]))
        return 1;
    return 0;
}

std::uint32_t LongestSpace(std::span<const std::uint32_t> frame, int tolerance) {
    std::uint32_t longest = 0;
    for (std::size_t i = 1; i < frame.size(); i += 2)
        longest = std::max(longest, Longest(ComputeSampleBounds(frame[i], tolerance)));
    return longest;
}

// Whether frame a is the beginning of the longer frame b: each of a's samples matches b's.
bool Begins(std::span<const std::uint32_t> a, const Bounds& boundsOfA,
            std::span<const std::uint32_t> b) {
    if (a.empty() || a.size() >= b.size())
        return false;
    return Fits(boundsOfA, b.first(a.size()));
}

void Refresh(PressCache& cache) {
    const int tolerance = g_nErrorTolerance;
    if (cache.generation == KeyLibraryGeneration() && cache.tolerance == tolerance &&
        cache.presses == g_bPresses)
        return;
    cache.frames.clear();
    cache.keys.assign(static_cast<std::size_t>(g_nKeyCount), KeyPress{});
    for (int k = 0; k < g_nKeyCount; ++k)
        cache.frames.push_back(BoundsOf(KeyFrame(k), tolerance));
    for (int k = 0; k < g_nKeyCount && k < static_cast<int>(g_keyPresses.size()); ++k) {
        KeyPress& press = cache.keys[static_cast<std::size_t>(k)];
        const PressShape& shape = g_keyPresses[k];
        press.leaderRepeat = LeaderRepeatOf(KeyFrame(k), tolerance);
        press.gapLimit = PressGapLimit(shape);
        press.longestSpace = LongestSpace(KeyFrame(k), tolerance);
        for (const std::vector<std::uint32_t>& frame : shape.repeatFrames) {
            press.repeatFrames.push_back(BoundsOf(frame, tolerance));
            press.longestSpace = std::max(press.longestSpace, LongestSpace(frame, tolerance));
        }
        for (int other = 0; other < g_nKeyCount; ++other)
            if (other != k && Begins(KeyFrame(k), cache.frames[k], KeyFrame(other)))
                press.longer.push_back(other);
    }
    cache.generation = KeyLibraryGeneration();
    cache.tolerance = tolerance;
    cache.presses = g_bPresses;
}

const KeyPress* PressOf(int k) {
    Refresh(g_pressCache);
    if (k < 0 || k >= static_cast<int>(g_pressCache.keys.size()))
        return nullptr;
    return &g_pressCache.keys[static_cast<std::size_t>(k)];
}

}  // namespace

std::size_t MatchingRepeatFrame(int k, std::span<const std::uint32_t> window) {
    const KeyPress* press = PressOf(k);
    if (!press)
        return 0;
    for (const Bounds& frame : press->repeatFrames)
        if (Fits(frame, window))
            return frame.size();
    return press->leaderRepeat ? LeaderRepeatLength(*press->leaderRepeat, window) : 0;
}

std::uint32_t LongestSpaceInFrames(int k) {
    const KeyPress* press = PressOf(k);
    return press ? press->longestSpace : 0;
}

std::uint32_t PressGapLimitOf(int k) {
    const KeyPress* press = PressOf(k);
    return press ? press->gapLimit : kShortestPressGap;
}

std::optional<std::uint32_t> LongerKeyWait(int k, std::span<const std::uint32_t> window,
                                           std::size_t sinceStart) {
    const KeyPress* press = PressOf(k);
    if (!press || sinceStart > window.size())
        return std::nullopt;
    std::optional<std::uint32_t> wait;
    for (int other : press->longer) {
        const Bounds& frame = g_pressCache.frames[static_cast<std::size_t>(other)];
        if (sinceStart >= frame.size() ||
            !Fits(std::span(frame).first(sinceStart), window.last(sinceStart)))
            continue;
        if (!frame[sinceStart].outside)
            wait = std::max(wait.value_or(0), Longest(frame[sinceStart]));
    }
    return wait;
}
