#include "recognition/press_frames.h"

#include <algorithm>
#include <vector>

#include "keys/key_library.h"
#include "recognition/key_matcher.h"
#include "settings/settings_in_force.h"

namespace {

using Bounds = std::vector<SampleBounds>;

struct KeyPress {
    std::vector<Bounds> repeatFrames;
    std::uint32_t gapLimit = kShortestPressGap;
    std::vector<int> longer;  // the keys whose frame begins with this key's frame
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

// The repeat frame of NEC-style remotes in the frame's timing: its leader pulse, half its
// leader space and its last pulse. None unless the frame opens with a leader: a pulse and a
// space at least twice as long as every other of their kind.
std::optional<std::vector<std::uint32_t>> LeaderRepeatFrame(std::span<const std::uint32_t> frame) {
    if (frame.size() < 3)
        return std::nullopt;
    for (std::size_t i = 2; i < frame.size(); ++i)
        if (std::uint64_t{frame[i]} * 2 > frame[i % 2])
            return std::nullopt;
    const std::uint32_t lastPulse = frame[(frame.size() - 1) & ~std::size_t{1}];
    return std::vector<std::uint32_t>{frame[0], frame[1] / 2, lastPulse};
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
        for (const std::vector<std::uint32_t>& frame : shape.repeatFrames)
            press.repeatFrames.push_back(BoundsOf(frame, tolerance));
        if (std::optional<std::vector<std::uint32_t>> leader = LeaderRepeatFrame(KeyFrame(k)))
            press.repeatFrames.push_back(BoundsOf(*leader, tolerance));
        press.gapLimit = PressGapLimit(shape);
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

// The longest duration that the bounds take; none when they take the durations outside a range.
std::optional<std::uint32_t> Longest(const SampleBounds& bounds) {
    if (bounds.outside)
        return std::nullopt;
    return bounds.low + bounds.width;
}

}  // namespace

std::size_t MatchingRepeatFrame(int k, std::span<const std::uint32_t> window) {
    const KeyPress* press = PressOf(k);
    if (!press)
        return 0;
    for (const Bounds& frame : press->repeatFrames)
        if (Fits(frame, window))
            return frame.size();
    return 0;
}

std::uint32_t PressGapLimitOf(int k) {
    const KeyPress* press = PressOf(k);
    return press ? press->gapLimit : kShortestPressGap;
}

bool BeginsOtherKeys(int k) {
    const KeyPress* press = PressOf(k);
    return press && !press->longer.empty();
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
        if (std::optional<std::uint32_t> longest = Longest(frame[sinceStart]))
            wait = std::max(wait.value_or(0), *longest);
    }
    return wait;
}
