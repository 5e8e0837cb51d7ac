#pragma once

#include <cstdint>
#include <optional>

// Presses as a hand makes them: a press is a frame and its repeats. While a button is held, each
// frame recognised as the same key (in the same toggle state), and each repeat frame of that
// key, continues the press as long as the silence before it stays within the key's period. An
// entry without the repeat delay runs at the press and, once the press has lasted the repeat
// delay, again at each repeat; an entry with it runs once per press. A key whose frame is the
// beginning of another key's frame is decided when the silence after it shows that nothing
// follows.
//
// Everything here runs on the thread that recognises (the recognition worker, or the capture
// thread of a fast replay), on the recognition clock: the sum of the durations received, so a
// recording replayed fast decides as it does in real time.

// Handles one duration (the recognition worker's ProcessDuration with presses on).
void TrackDuration(std::uint32_t duration);

// The recognition clock's time by which something is decided if no edge comes first: a key
// waiting for the silence after its frame, or a burst that matched no key; none when nothing
// waits.
std::optional<std::uint64_t> QuietDeadline();

// No edge came until this time of the recognition clock: decides what waited for that.
void PassQuietTime(std::uint64_t until);

// The input ended (a recording played to its end): every waiting press is decided.
void EndPresses();

// The time of the newest edge on the recognition clock.
std::uint64_t RecognitionClock();

// No press, clock at 0.
void ResetPresses();
