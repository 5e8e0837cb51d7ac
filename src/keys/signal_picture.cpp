/*
 * Computes where each duration of a pulse train is drawn, where the time axis gets its ticks, and
 * how times are worded. LayOutSignal first sums the durations, with long ones cut to kLongPause,
 * to find one scale for the whole width. It then places the pulses, and AddTicks derives the ticks
 * from the placed pulses, so it has to run last. SignalPulseAt searches the finished pulses and
 * relies on their left edges being in ascending order.
 */
#include "keys/signal_picture.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kSideMargin = 8;
constexpr double kTopMargin = 4;
constexpr double kTickLength = 4;
constexpr double kLabelHeight = 12;  // room for a tick label of about 9 points
constexpr double kBottomMargin = 3;

std::uint32_t DrawnMicroseconds(std::uint32_t duration) {
    return std::min(duration, kLongPause);
}

// The smallest step of 1, 2 or 5 times a power of ten (from 100 µs up) whose ticks lie at least
// minGap apart at this scale.
std::uint64_t TickStep(double unitsPerMicrosecond, double minGap) {
    // With 984 units for 50000 µs the scale is 0.01968; for a gap of 70 the steps of 1000 and 2000
    // µs give 19.7 and 39.4 units, so 5000 µs with 98.4 is taken.
    std::uint64_t decade = 100;
    for (;;) {
        for (std::uint64_t factor : {1, 2, 5}) {
            std::uint64_t step = decade * factor;
            // The upper limit ends the search when the scale is so small that no sensible step
            // reaches minGap.
            if (double(step) * unitsPerMicrosecond >= minGap || step >= (1ull << 40))
                return step;
        }
        decade *= 10;
    }
}

void AddTicks(SignalPicture& picture, double unitsPerMicrosecond, double minGap) {
    // The scale is 0 when the train is empty, all durations are 0 or the margins use up the width;
    // one tick at time 0 is all the axis can show then.
    if (unitsPerMicrosecond <= 0) {
        picture.ticks.push_back({kSideMargin, 0});
        return;
    }
    const std::uint64_t step = TickStep(unitsPerMicrosecond, minGap);
    auto add = [&](double x, std::uint64_t time) {
        // A time on the border of two pulses comes up twice, as the end of one and the start of
        // the next. Behind a broken pulse the axis has jumped, so the next tick can lie closer
        // than the step promises and is dropped. The factor 0.99 keeps rounding from dropping
        // evenly spaced ticks.
        if (!picture.ticks.empty() && (picture.ticks.back().microseconds == time ||
                                       x - picture.ticks.back().x < minGap * 0.99))
            return;
        picture.ticks.push_back({x, time});
    };
    for (const SignalPulse& pulse : picture.pulses) {
        // Positions inside a broken pulse do not match true times, so it gets no ticks of its own.
        if (pulse.broken)
            continue;
        const std::uint64_t end = pulse.start + pulse.duration;
        // Rounds the start up to a multiple of the step: 8900 with a step of 5000 gives 10000.
        for (std::uint64_t time = (pulse.start + step - 1) / step * step; time <= end; time += step)
            add(pulse.left + double(time - pulse.start) * unitsPerMicrosecond, time);
    }
}

}  // namespace

SignalPicture LayOutSignal(std::span<const std::uint32_t> durations, double width, double height,
                           double minTickGap) {
    SignalPicture picture;
    picture.width = width;
    picture.height = height;
    picture.markTop = kTopMargin;
    picture.labelBaseline = height - kBottomMargin;
    picture.tickLength = kTickLength;
    // For a height of 150 this is 147 - 12 - 4 = 131. On a very low surface the maximum keeps the
    // marks from getting a negative height.
    picture.baseline =
        std::max(picture.markTop, picture.labelBaseline - kLabelHeight - kTickLength);

    std::uint64_t drawnTotal = 0;
    for (std::uint32_t duration : durations) {
        drawnTotal += DrawnMicroseconds(duration);
        picture.totalMicroseconds += duration;
    }
    const double plotWidth = std::max(0.0, width - 2 * kSideMargin);
    const double unitsPerMicrosecond = drawnTotal > 0 ? plotWidth / double(drawnTotal) : 0;

    // Two clocks run along the train: start counts true time for the labels, drawnStart the
    // shortened time for the positions. After a pause of 50000 µs they are 30000 apart.
    std::uint64_t start = 0;
    std::uint64_t drawnStart = 0;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        SignalPulse pulse;
        pulse.index = int(i);
        pulse.duration = durations[i];
        pulse.start = start;
        pulse.mark = i % 2 == 0;
        pulse.broken = durations[i] > kLongPause;
        pulse.left = kSideMargin + double(drawnStart) * unitsPerMicrosecond;
        pulse.width = double(DrawnMicroseconds(durations[i])) * unitsPerMicrosecond;
        picture.pulses.push_back(pulse);
        start += durations[i];
        drawnStart += DrawnMicroseconds(durations[i]);
    }
    AddTicks(picture, unitsPerMicrosecond, minTickGap);
    return picture;
}

int SignalPulseAt(const SignalPicture& picture, double x) {
    const std::vector<SignalPulse>& pulses = picture.pulses;
    // Finds the first pulse that begins right of x, so the one before it is the only candidate.
    auto after = std::upper_bound(pulses.begin(), pulses.end(), x,
                                  [](double at, const SignalPulse& p) { return at < p.left; });
    if (after == pulses.begin())
        return -1;
    const SignalPulse& pulse = *std::prev(after);
    // A right edge belongs to the next pulse; the last pulse has no next one and keeps its own.
    const bool last = after == pulses.end();
    if (x < pulse.left + pulse.width || (last && x <= pulse.left + pulse.width))
        return pulse.index;
    return -1;
}

// The decimals shrink as the value grows, so that about three digits remain: 123456 becomes "123
// ms".
std::string FormatDuration(std::uint32_t microseconds) {
    char text[32];
    if (microseconds < 1000)
        std::snprintf(text, sizeof text, "%u \xC2\xB5s", microseconds);
    else if (microseconds < 10000)
        std::snprintf(text, sizeof text, "%.2f ms", microseconds / 1000.0);
    else if (microseconds < 100000)
        std::snprintf(text, sizeof text, "%.1f ms", microseconds / 1000.0);
    else
        std::snprintf(text, sizeof text, "%.0f ms", microseconds / 1000.0);
    return text;
}

std::string FormatTickLabel(std::uint64_t microseconds) {
    char text[32];
    // TickStep returns multiples of 100 µs, so one decimal shows a tick's time exactly.
    if (microseconds % 1000 == 0)
        std::snprintf(text, sizeof text, "%llu ms",
                      static_cast<unsigned long long>(microseconds / 1000));
    else
        std::snprintf(text, sizeof text, "%.1f ms", double(microseconds) / 1000.0);
    return text;
}
