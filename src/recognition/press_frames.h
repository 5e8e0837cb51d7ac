#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// What continues a press of a learned key, and which keys a frame may still be the beginning
// of, at the tolerance in force. Read from the key library (keys/press_shape.h) and kept per
// thread until the library or the tolerance changes; the caller holds g_libraryLock (shared at
// least) around every call.

// The number of newest durations of the window that are a repeat frame of key k: one its
// learned press held, or the short repeat frame that remotes whose frame opens with a leader
// send while a button is held (NEC-style: a leader pulse, alone or with a space no longer than
// the leader's and one pulse, in the key's own timing). 0 when they are none. A frame may begin
// like such a repeat frame: only the silence after it tells (LongestSpaceInFrames).
std::size_t MatchingRepeatFrame(int k, std::span<const std::uint32_t> window);

// The longest that a space inside key k's frame or its repeat frames may last: a longer silence
// ends a frame.
std::uint32_t LongestSpaceInFrames(int k);

// The longest silence before a frame that still continues a press of key k.
std::uint32_t PressGapLimitOf(int k);

// Key k's frame began `sinceStart` durations before the end of the window (its frame and what
// came after it). Of the keys whose frame begins with k's, those that still fit what came: the
// longest that the next duration can last and one of them still fit. None when none fits (also
// when no key's frame begins with k's).
std::optional<std::uint32_t> LongerKeyWait(int k, std::span<const std::uint32_t> window,
                                           std::size_t sinceStart);
