#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One press of a remote's button is a frame and its repeats: while the button is held, the
// remote sends the frame again, or a short repeat frame of its own, at its own period. A burst
// learned from a button (held a moment, or pressed twice) is read here as what one tap sends
// and what follows it while the button is held. Nothing here knows a protocol: the frames are
// told apart by the silences between them and by repetition.

struct PressShape {
    // The leading durations that one tap sends (the frame, or the frames a remote sends as one):
    // what the matcher compares. The whole burst when it holds one frame.
    std::size_t frameLength = 0;
    // The leading durations that belong to the first press: the frame, then the frames and
    // repeat frames that followed while the button was held, with the silences between them.
    std::size_t pressLength = 0;
    // The frames, other than the frame itself, that the held button sent (a short repeat frame),
    // each once.
    std::vector<std::vector<std::uint32_t>> repeatFrames;
    // The longest silence between two frames of the press; 0 when the press held one frame.
    std::uint32_t longestGap = 0;
};

// The shortest silence that can end a press: a key learned from one tap continues its press
// after a silence of up to this long.
constexpr std::uint32_t kShortestPressGap = 120000;
// The silence after the frame that is still taken for the held button, not a second press,
// while a burst is learned.
constexpr std::uint32_t kLongestFirstGap = 250000;

// Reads a burst (its first duration a mark) as a press.
PressShape ReadPress(std::span<const std::uint32_t> burst);

// The silence that still continues a press of the key: 1.5 times the longest silence between
// the frames of its learned press, never less than kShortestPressGap.
std::uint32_t PressGapLimit(const PressShape& shape);

// The silences at least this long split a burst into frames: the shortest space of 6 ms or more
// that is at least 1.5 times the next shorter space and comes after a frame of three durations
// at least. None (0) when the burst has no such space.
std::uint32_t FrameGapOf(std::span<const std::uint32_t> burst);

// Whether two frames are the same: as many durations, each within 35 % of the first's (the
// default tolerance).
bool FramesAlike(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b);
