#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The picture of a pulse train, shared by the Keys page and the SVG files. The durations
// alternate mark (the receiver's line changed to the burst's first level), space, mark, ...,
// starting with a mark; they are laid out left to right to scale, with a time axis in
// milliseconds under them. A duration longer than kLongPause (the pause between repeated frames,
// or between two presses while learning) would squeeze the frames into a few pixels: it is drawn
// as wide as kLongPause and marked as broken, and the axis goes on with the true times behind it.

inline constexpr std::uint32_t kLongPause = 20000;  // microseconds

// The picture's colours, the same on the page and in the files.
struct SignalColour {
    int red, green, blue;
};
inline constexpr SignalColour kSignalBackground{44, 47, 64};
inline constexpr SignalColour kSignalMark{255, 170, 60};
inline constexpr SignalColour kSignalLine{200, 204, 224};
inline constexpr SignalColour kSignalText{255, 255, 255};

struct SignalPulse {
    int index = 0;               // the duration's position in the train
    std::uint32_t duration = 0;  // microseconds
    std::uint64_t start = 0;     // microseconds since the train began
    bool mark = false;
    bool broken = false;  // drawn shorter than it is
    double left = 0;
    double width = 0;
};

struct SignalTick {
    double x = 0;
    std::uint64_t microseconds = 0;
};

// Coordinates run from the top left corner, in the units of the surface drawn on.
struct SignalPicture {
    double width = 0;
    double height = 0;
    double markTop = 0;   // the top of every mark
    double baseline = 0;  // the level of the spaces, the bottom of every mark; ticks hang below
    double tickLength = 0;
    double labelBaseline = 0;  // where the tick labels stand
    std::uint64_t totalMicroseconds = 0;
    std::vector<SignalPulse> pulses;
    std::vector<SignalTick> ticks;
};

// Lays out the durations in a width x height surface. minTickGap: the least distance between two
// ticks, so that their labels do not run into each other.
SignalPicture LayOutSignal(std::span<const std::uint32_t> durations, double width, double height,
                           double minTickGap = 56);

// The position of the pulse drawn at x (left edges belong to their pulse); -1 outside the train.
int SignalPulseAt(const SignalPicture& picture, double x);

// "560 µs", "4.50 ms", "40.2 ms": a duration as the picture labels it.
std::string FormatDuration(std::uint32_t microseconds);

// The label of a tick: "0 ms", "0.5 ms", "20 ms".
std::string FormatTickLabel(std::uint64_t microseconds);
