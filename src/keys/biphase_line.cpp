/*
 * Converts between unit cells and run durations in both directions. Encoding merges equal
 * neighbouring cells into runs and times each one. Reading alternates between giving every
 * duration a unit count and fitting the unit and mark bias to those counts, until the counts
 * settle, and then checks the outcome against fixed tolerances. Splitting cuts raw durations at
 * long spaces and returns views into the caller's buffer, which must outlive them.
 */
#include "keys/biphase_line.h"

#include <algorithm>
#include <cmath>

namespace {

// Tolerances: a run is read as the whole number of units nearest to it, so it may be up to half
// a unit from its length; a leader is too long to be measured in units and may be 30 % off.
constexpr double kRunTolerance = 0.5;
constexpr double kLeaderTolerance = 0.3;
constexpr double kUnitTolerance = 0.2;
constexpr double kBiasLimit = 0.3;
constexpr int kFitRounds = 5;

// Frames start with a mark, so marks and spaces alternate from the first duration on.
bool IsMark(std::size_t index) {
    return index % 2 == 0;
}

// The whole number of units nearest to the duration, within 1 to maxUnits.
int NearestUnits(std::uint32_t duration, bool mark, const LineTiming& timing, int maxUnits) {
    // With unit 889 and bias 100 a mark of 1878 gives (1878 - 100) / 889 = 2 units; a space gets
    // the bias added back instead.
    double cells = (duration - (mark ? timing.markBias : -timing.markBias)) / timing.unit;
    // Even a duration of 0 or one far too long gets a count here; WithinTolerance refuses it
    // later.
    return static_cast<int>(std::clamp<double>(std::lround(cells), 1, maxUnits));
}

std::vector<int> Classify(std::span<const std::uint32_t> durations, const LineTiming& timing,
                          std::span<const int> fixedRuns, int maxUnits) {
    std::vector<int> units(durations.size());
    for (std::size_t i = 0; i < durations.size(); ++i)
        units[i] = i < fixedRuns.size() ? fixedRuns[i]
                                        : NearestUnits(durations[i], IsMark(i), timing, maxUnits);
    return units;
}

// Least squares over duration = units * unit +- bias, from index `first` on.
std::optional<LineTiming> FitTiming(std::span<const std::uint32_t> durations,
                                    const std::vector<int>& units, std::size_t first) {
    // Sums of products: n is the unit count, s the sign of the bias (+1 mark, -1 space), d the
    // duration.
    double nn = 0, ns = 0, ss = 0, nd = 0, sd = 0;
    for (std::size_t i = first; i < durations.size(); ++i) {
        double n = units[i], s = IsMark(i) ? 1.0 : -1.0, d = durations[i];
        nn += n * n;
        ns += n * s;
        ss += s * s;
        nd += n * d;
        sd += s * d;
    }
    if (ss == 0)
        return std::nullopt;
    // A mark of 1000 and a space of 800, one unit each, give nn = 2, ns = 0, ss = 2, nd = 1800, sd
    // = 200: unit 3600 / 4 = 900, bias 400 / 4 = 100.
    double determinant = nn * ss - ns * ns;
    if (determinant <= 1e-9 * nn * ss)  // one duration alone: no bias to tell apart
        return LineTiming{nd / nn, 0};
    return LineTiming{(ss * nd - ns * sd) / determinant, (nn * sd - ns * nd) / determinant};
}

bool WithinTolerance(std::span<const std::uint32_t> durations, const std::vector<int>& units,
                     std::size_t fixedCount, const LineTiming& timing, double nominalUnit) {
    if (std::abs(timing.unit - nominalUnit) > kUnitTolerance * nominalUnit ||
        std::abs(timing.markBias) > kBiasLimit * timing.unit)
        return false;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        double expected = timing.Duration(IsMark(i), units[i]);
        // The leader's tolerance grows with its length: 16 units may be off by 4.8 units, any
        // other run by half a unit.
        double tolerance = i < fixedCount ? kLeaderTolerance * units[i] * timing.unit
                                          : kRunTolerance * timing.unit;
        if (std::abs(durations[i] - expected) > tolerance)
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::uint32_t> EncodeLineLevels(const LineLevels& levels, const LineTiming& timing) {
    std::size_t begin = 0, end = levels.size();
    // Cells 0 1 1 0 1 0 yield three durations, for runs of 2, 1 and 1; levels without a mark yield
    // none.
    while (begin < end && !levels[begin])
        ++begin;
    while (end > begin && !levels[end - 1])
        --end;
    std::vector<std::uint32_t> durations;
    for (std::size_t i = begin; i < end;) {
        std::size_t run = i;
        while (run < end && levels[run] == levels[i])
            ++run;
        double length = timing.Duration(levels[i], static_cast<int>(run - i));
        // A bias larger than a short run would make its length zero or negative; the floor of 1
        // keeps the run, and so the alternation of marks and spaces.
        durations.push_back(static_cast<std::uint32_t>(std::lround(std::max(length, 1.0))));
        i = run;
    }
    return durations;
}

std::optional<ReadLine> ReadLineLevels(std::span<const std::uint32_t> durations, double nominalUnit,
                                       std::span<const int> fixedRuns, int maxUnits) {
    // An even count would end on a space, and at least one duration must be left to measure after
    // the fixed ones.
    if (durations.size() % 2 == 0 || durations.size() <= fixedRuns.size())
        return std::nullopt;
    LineTiming timing{nominalUnit, 0};
    std::vector<int> units;
    for (int round = 0; round < kFitRounds; ++round) {
        std::vector<int> next = Classify(durations, timing, fixedRuns, maxUnits);
        // Unchanged counts would give the same fit again, so the timing already belongs to these
        // units.
        if (next == units)
            break;
        units = std::move(next);
        std::optional<LineTiming> fit = FitTiming(durations, units, fixedRuns.size());
        // Written as a negation so that a NaN is refused too; the next round divides by the unit.
        if (!fit || !(fit->unit > 0))
            return std::nullopt;
        timing = *fit;
    }
    if (!WithinTolerance(durations, units, fixedRuns.size(), timing, nominalUnit))
        return std::nullopt;
    ReadLine line{{}, timing};
    for (std::size_t i = 0; i < durations.size(); ++i)
        line.levels.insert(line.levels.end(), units[i], IsMark(i));
    return line;
}

SplitBurst SplitAtPauses(std::span<const std::uint32_t> durations) {
    SplitBurst burst;
    std::size_t start = 0;
    // Odd indices are the spaces, the only places a pause can be.
    for (std::size_t i = 1; i < durations.size(); i += 2) {
        if (durations[i] >= kFramePause) {
            burst.frames.push_back(durations.subspan(start, i - start));
            burst.pauses.push_back(durations[i]);
            start = i + 1;
        }
    }
    // Added even when empty, so there is one frame more than pauses: 900, 900, 900, 20000, 900
    // gives frames of 3 and 1 durations around one pause.
    burst.frames.push_back(durations.subspan(start));
    return burst;
}
