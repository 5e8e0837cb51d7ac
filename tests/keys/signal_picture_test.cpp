// The pulse-train picture shared by the Keys page and the SVG files.

#include "keys/signal_picture.h"

#include <gtest/gtest.h>

#include "keys/signal_svg.h"

using Durations = std::vector<std::uint32_t>;

namespace {

// The search resumes one character after each hit, so overlapping occurrences would be counted
// too.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(SignalPicture, LaysOutPulsesToScaleAndTicksInMilliseconds) {
    const Durations durations = {9000, 4500, 560, 560, 560, 1690, 560};
    // Width, height and the least distance between two ticks. Ticks every millisecond would stand
    // about 22 units apart, under the 40 asked for, so the step goes up to 2 ms at about 44 units.
    const SignalPicture picture = LayOutSignal(durations, 400, 100, 40);
    ASSERT_EQ(picture.pulses.size(), durations.size());
    EXPECT_EQ(picture.totalMicroseconds, 17430u);
    double right = picture.pulses[0].left;
    for (const SignalPulse& pulse : picture.pulses) {
        EXPECT_EQ(pulse.mark, pulse.index % 2 == 0);
        EXPECT_DOUBLE_EQ(pulse.left, right);  // no gaps, no overlaps
        // Widths are compared as ratios to the 9000 microsecond mark, which tests the scale
        // without depending on the margins.
        EXPECT_NEAR(pulse.width / picture.pulses[0].width, pulse.duration / 9000.0, 1e-9);
        right = pulse.left + pulse.width;
    }
    EXPECT_LE(right, 400);
    // Vertical positions grow downwards: the top of a mark has the smallest value, then the
    // baseline, the end of the ticks and the line of the labels.
    EXPECT_LT(picture.markTop, picture.baseline);
    EXPECT_LT(picture.baseline + picture.tickLength, picture.labelBaseline);
    // About 22 units per millisecond: ticks every 2 ms are the first 40 units apart.
    ASSERT_GE(picture.ticks.size(), 2u);
    EXPECT_EQ(picture.ticks[0].microseconds, 0u);
    EXPECT_EQ(picture.ticks[1].microseconds, 2000u);
    EXPECT_DOUBLE_EQ(picture.ticks[0].x, picture.pulses[0].left);
    EXPECT_EQ(FormatTickLabel(2000), "2 ms");
    EXPECT_EQ(FormatTickLabel(500), "0.5 ms");
}

// A pause between frames is drawn as wide as kLongPause; the axis keeps the true times.
TEST(SignalPicture, LongPauseIsDrawnShortenedAndTheAxisGoesOn) {
    const Durations durations = {10000, 1000000, 10000};
    const SignalPicture picture = LayOutSignal(durations, 416, 80, 20);
    EXPECT_FALSE(picture.pulses[0].broken);
    EXPECT_TRUE(picture.pulses[1].broken);
    // Twice the width of 10000 microseconds means the pause of 1000000 is drawn like one of 20000.
    // Without this the two marks would shrink to about 1 % of the picture each.
    EXPECT_DOUBLE_EQ(picture.pulses[1].width, 2 * picture.pulses[0].width);
    // Start times ignore the shortening: 10000 + 1000000. The last tick, at 1020000, is likewise
    // the true end of the signal.
    EXPECT_EQ(picture.pulses[2].start, 1010000u);
    EXPECT_EQ(picture.ticks.back().microseconds, 1020000u);
    for (const SignalTick& tick : picture.ticks)  // none inside the shortened pause
        EXPECT_TRUE(tick.microseconds <= 10000 || tick.microseconds >= 1010000);
}

TEST(SignalPicture, PulseUnderThePointer) {
    const SignalPicture picture = LayOutSignal(Durations{1000, 3000}, 116, 60);
    const SignalPulse& second = picture.pulses[1];
    EXPECT_EQ(SignalPulseAt(picture, picture.pulses[0].left), 0);
    // An edge shared by two pulses belongs to the one on its right. The far edge of the last pulse
    // has no neighbour and still counts as that pulse; half a unit further, in the left margin or
    // in an empty picture the answer is -1.
    EXPECT_EQ(SignalPulseAt(picture, second.left), 1);
    EXPECT_EQ(SignalPulseAt(picture, second.left + second.width), 1);
    EXPECT_EQ(SignalPulseAt(picture, second.left + second.width + 0.5), -1);
    EXPECT_EQ(SignalPulseAt(picture, 0), -1);
    EXPECT_EQ(SignalPulseAt(LayOutSignal({}, 100, 60), 50), -1);
    // The unit and the decimals follow the size: whole microseconds at 562, two decimals at 4.50
    // ms, one at 40.2 ms. The two escaped bytes are the micro sign in UTF-8.
    EXPECT_EQ(FormatDuration(562), "562 \xC2\xB5s");
    EXPECT_EQ(FormatDuration(4500), "4.50 ms");
    EXPECT_EQ(FormatDuration(40200), "40.2 ms");
}

TEST(SignalPicture, NothingToDrawStillHasItsAxis) {
    // Both signals last 0 microseconds in total, so there is no length to derive a scale from.
    // Pulses of zero length must come out with width 0 rather than an undefined number, and the
    // axis keeps its one tick at 0.
    for (const Durations& durations : {Durations{}, Durations{0, 0}}) {
        const SignalPicture picture = LayOutSignal(durations, 200, 60);
        ASSERT_EQ(picture.ticks.size(), 1u);
        EXPECT_EQ(picture.ticks[0].microseconds, 0u);
        for (const SignalPulse& pulse : picture.pulses)
            EXPECT_EQ(pulse.width, 0);
    }
}

TEST(SignalSvg, EscapesEveryText) {
    struct Case {
        std::string text, escaped;
    };
    // Markup characters become entities and valid UTF-8 passes unchanged. A byte that cannot stand
    // becomes U+FFFD, written EF BF BD, one for each byte: the two bytes of the cut sequence give
    // two, the three of the surrogate give three.
    const Case cases[] = {
        {"Play", "Play"},
        {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;"},
        {"Lautst\xC3\xA4rke", "Lautst\xC3\xA4rke"},
        {"Latin1 \xE4", "Latin1 \xEF\xBF\xBD"},                    // not UTF-8
        {"bell\x07", "bell\xEF\xBF\xBD"},                          // not allowed in XML
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},          // a sequence cut short
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlEscaped(c.text), c.escaped) << c.text;

    const std::string svg = SignalSvg("<Vol&Up>", Durations{9000, 4500, 560}, "RC-5 <note>");
    EXPECT_EQ(Count(svg, "&lt;Vol&amp;Up&gt;"), 2u);  // the title and the caption
    EXPECT_EQ(Count(svg, "<Vol"), 0u);
    EXPECT_EQ(Count(svg, "RC-5 &lt;note&gt;"), 1u);
    // Three durations hold two marks, at indexes 0 and 2; the space between them gets no rectangle
    // of this class.
    EXPECT_EQ(Count(svg, "<rect class=\"mark\""), 2u);
    // The closing tag and its line break are 7 characters, so finding them at size - 7 means that
    // nothing follows.
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}
