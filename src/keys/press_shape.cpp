#include "keys/press_shape.h"

#include <algorithm>
#include <optional>

#include "keys/toggle_twin.h"

namespace {

// A leader space lengthened by the receiver can reach 5 ms; a frame gap is longer.
constexpr std::uint32_t kShortestFrameGap = 6000;
// A frame has a pulse, a space and a pulse at least: a long space after a lone pulse is the
// space of a leader.
constexpr std::size_t kShortestFrame = 3;

// The durations before the first space of at least `gap`.
std::size_t FirstFrameLength(std::span<const std::uint32_t> burst, std::uint32_t gap) {
    for (std::size_t i = 1; i < burst.size(); i += 2)
        if (burst[i] >= gap)
            return i;
    return burst.size();
}

struct Frame {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::uint32_t gapBefore = 0;  // the silence before it; 0 for the first
};

// The frames of the burst, split at the spaces of at least `gap` (none: one frame).
std::vector<Frame> SplitFrames(std::span<const std::uint32_t> burst, std::uint32_t gap) {
    std::vector<Frame> frames(1);
    for (std::size_t i = 1; i < burst.size(); i += 2) {
        if (gap != 0 && burst[i] >= gap && i + 1 < burst.size()) {
            frames.back().end = i;
            frames.push_back({i + 1, i + 1, burst[i]});
        }
    }
    frames.back().end = burst.size();
    // A silence at the end (a recording that ends with a space line) belongs to no frame.
    if (gap != 0 && burst.size() % 2 == 0 && burst.back() >= gap)
        frames.back().end = burst.size() - 1;
    return frames;
}

std::span<const std::uint32_t> Durations(std::span<const std::uint32_t> burst, const Frame& frame) {
    return burst.subspan(frame.begin, frame.end - frame.begin);
}

// Whether the frame is the first frame again, or the first frame with its toggle bit flipped.
bool RepeatsFirst(std::span<const std::uint32_t> frame, std::span<const std::uint32_t> first,
                  const std::optional<ToggleTwin>& twin) {
    return FramesAlike(first, frame) || (twin && FramesAlike(twin->durations, frame));
}

bool TogglesFirst(std::span<const std::uint32_t> frame, const std::optional<ToggleTwin>& twin) {
    return twin && !twin->durations.empty() && FramesAlike(twin->durations, frame);
}

}  // namespace

std::uint32_t FrameGapOf(std::span<const std::uint32_t> burst) {
    std::vector<std::uint32_t> spaces;
    for (std::size_t i = 1; i < burst.size(); i += 2)
        spaces.push_back(burst[i]);
    std::sort(spaces.begin(), spaces.end());
    for (std::size_t i = 1; i < spaces.size(); ++i) {
        if (spaces[i] >= kShortestFrameGap && spaces[i] >= spaces[i - 1] + spaces[i - 1] / 2 &&
            FirstFrameLength(burst, spaces[i]) >= kShortestFrame)
            return spaces[i];
    }
    return 0;
}

bool FramesAlike(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b) {
    if (a.size() != b.size() || a.empty())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t difference = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
        if (difference * 100 >= std::uint64_t{a[i]} * 35)
            return false;
    }
    return true;
}

PressShape ReadPress(std::span<const std::uint32_t> burst) {
    PressShape shape;
    std::vector<Frame> frames = SplitFrames(burst, FrameGapOf(burst));
    std::span<const std::uint32_t> first = Durations(burst, frames[0]);
    const std::optional<ToggleTwin> twin = MakeToggleTwin(first);

    // The frame ends where the first frame comes again or a shorter frame (a repeat frame)
    // follows; a different frame of the same length before that is the second of a pair.
    std::size_t next = 1;
    while (next < frames.size() && frames[next].gapBefore <= kLongestFirstGap) {
        std::span<const std::uint32_t> frame = Durations(burst, frames[next]);
        if (RepeatsFirst(frame, first, twin) || frame.size() < first.size())
            break;
        ++next;
    }
    shape.frameLength = frames[next - 1].end;
    shape.pressLength = shape.frameLength;

    // The press goes on while the silences stay within the held button's period; a new press
    // (a second tap, the toggle flipped, the frame again after repeat frames) ends it.
    const std::span<const Frame> ownFrames(frames.data(), next);
    std::uint32_t longest = 0;
    bool sawRepeatFrame = false;
    for (; next < frames.size(); ++next) {
        const std::uint32_t gap = frames[next].gapBefore;
        const std::uint32_t limit =
            longest == 0 ? kLongestFirstGap : std::max(kShortestPressGap, longest + longest / 2);
        std::span<const std::uint32_t> frame = Durations(burst, frames[next]);
        if (gap > limit || TogglesFirst(frame, twin))
            break;
        const bool again = std::any_of(ownFrames.begin(), ownFrames.end(), [&](const Frame& own) {
            return FramesAlike(Durations(burst, own), frame);
        });
        if (again && sawRepeatFrame)
            break;
        if (!again) {
            sawRepeatFrame = true;
            const bool known = std::any_of(
                shape.repeatFrames.begin(), shape.repeatFrames.end(),
                [&](const std::vector<std::uint32_t>& seen) { return FramesAlike(seen, frame); });
            if (!known)
                shape.repeatFrames.emplace_back(frame.begin(), frame.end());
        }
        longest = std::max(longest, gap);
        shape.pressLength = frames[next].end;
    }
    shape.longestGap = longest;
    return shape;
}

std::uint32_t PressGapLimit(const PressShape& shape) {
    const std::uint64_t limit = std::uint64_t{shape.longestGap} * 3 / 2;
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(limit, kShortestPressGap, 0xFFFFFFFFu));
}
