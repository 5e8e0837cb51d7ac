#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The receiver line of a bi-phase (Manchester) remote protocol: the frame is a sequence of unit
// cells, each a mark (carrier on) or a space, and a duration is a run of cells of one level. A
// frame as received starts with a mark and ends with a mark; the spaces before and after it
// belong to the pause around it.

// One level per unit cell: true for a mark.
using LineLevels = std::vector<bool>;

// How long one unit lasts on a receiver's line. Receivers lengthen every mark and shorten every
// space by about the same time, whatever their length: that time is the mark bias.
struct LineTiming {
    double unit = 0;
    double markBias = 0;
    double Duration(bool mark, int units) const {
        return units * unit + (mark ? markBias : -markBias);
    }
};

// The durations of the levels from their first mark to their last mark, timed by `timing` and
// rounded to whole microseconds.
std::vector<std::uint32_t> EncodeLineLevels(const LineLevels& levels, const LineTiming& timing);

struct ReadLine {
    LineLevels levels;  // from the first mark to the last
    LineTiming timing;  // as measured from the durations
};

// Reads a frame's durations (the first one a mark) as whole units: the unit and the mark bias
// are measured from the durations themselves, starting from the nominal unit. The first
// durations have the unit counts of `fixedRuns` (a leader) and are not used to measure; every
// other one is read as the whole number of units nearest to it, 1 to maxUnits. Refused when the
// unit is more than 20 % from the nominal, the bias is more than 30 % of the unit, a duration is
// more than half a unit from 1 to maxUnits units, or a leader duration more than 30 % from its
// length.
std::optional<ReadLine> ReadLineLevels(std::span<const std::uint32_t> durations, double nominalUnit,
                                       std::span<const int> fixedRuns, int maxUnits);

// Splits a burst at its pauses (spaces of at least kFramePause microseconds) into frames; the
// pauses are given separately, pauses[i] following frames[i].
constexpr std::uint32_t kFramePause = 5000;
struct SplitBurst {
    std::vector<std::span<const std::uint32_t>> frames;
    std::vector<std::uint32_t> pauses;
};
SplitBurst SplitAtPauses(std::span<const std::uint32_t> durations);
