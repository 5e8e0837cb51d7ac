// What one press of a button sends, read from bursts as a hand makes them while a key is learned.

#include "keys/press_shape.h"

#include <gtest/gtest.h>

#include <random>

#include "keys/rc5_code.h"
#include "nec/nec_encoder.h"
#include "support/sony_frame.h"

using Durations = std::vector<std::uint32_t>;

namespace {

// The frames one after the other, each preceded by its silence (the first one's is left out).
Durations Burst(const std::vector<std::pair<std::uint32_t, Durations>>& frames) {
    Durations burst;
    for (const auto& [silence, frame] : frames) {
        if (!burst.empty())
            burst.push_back(silence);
        // An empty frame adds nothing after its silence, so {40000, {}} gives a burst that ends in
        // a silence, one duration longer than the frame before it. Frames have to start and end
        // with a pulse, or pulses and silences would no longer alternate across the joins.
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    return burst;
}


// A remote whose bits are told by long spaces: 5 and 7.5 ms after 100 us pulses.
Durations LongSpaceFrame() {
    Durations frame = {100};
    // Bits 0, 3, 6 and 9 get 7600 us and the other seven 5100 us, so the frame has 1 + 11 * 2 = 23
    // durations and ends with a pulse. Spaces this long have to be read as bits, not as silences
    // between frames.
    for (int bit = 0; bit < 11; ++bit)
        frame.insert(frame.end(), {bit % 3 == 0 ? 7600u : 5100u, 100u});
    return frame;
}

}  // namespace

TEST(PressShape, OnePressHoweverItWasHeld) {
    const Durations nec = NecFrame(0x20, 0x32), repeat = NecRepeat();
    const Durations sony = SonyFrame(0x95);
    const Durations rc5 = EncodeRc5({0, 12, false}), rc5Toggled = EncodeRc5({0, 12, true});
    const Durations a = NecFrame(0x41, 0x10), b = NecFrame(0xBE, 0xEF);
    const Durations longSpaces = LongSpaceFrame();
    const Durations lonePulseRepeat = {9000};
    const struct {
        const char* what;
        Durations burst;
        Durations frame;
        // Counts different repeat frames, not repeats: five equal NEC repeats give 1, while a Sony
        // or RC-5 hold, which sends the whole frame again, gives 0.
        std::size_t repeatFrames;
        // Taken within the press only: the 400000 between two NEC taps and the 89000 before a
        // flipped toggle lie outside it and give 0.
        std::uint32_t longestGap;
        // For the NEC button held and pressed again this is the frame plus two repeats, each with
        // its silence. The second full frame starts a new press although its 60000 silence is
        // shorter than the 96000 inside the hold, so the length of a silence alone does not
        // decide.
        std::size_t pressLength;  // 0: the whole burst
    } cases[] = {
        {"a NEC tap", nec, nec, 0, 0, 0},
        {"a NEC tap and the silence after it, as a recording ends", Burst({{0, nec}, {40000, {}}}),
         nec, 0, 0, nec.size()},
        {"a NEC tap and one repeat", Burst({{0, nec}, {40000, repeat}}), nec, 1, 40000, 0},
        {"a NEC button held for five repeats",
         Burst({{0, nec},
                {40000, repeat},
                {96000, repeat},
                {96000, repeat},
                {96000, repeat},
                {96000, repeat}}),
         nec, 1, 96000, 0},
        {"a NEC button pressed twice", Burst({{0, nec}, {400000, nec}}), nec, 0, 0, nec.size()},
        {"a NEC button held, then pressed again",
         Burst({{0, nec}, {40000, repeat}, {96000, repeat}, {60000, nec}, {40000, repeat}}), nec, 1,
         96000, nec.size() + 2 * (1 + repeat.size())},
        {"a Sony tap: the frame three times", Burst({{0, sony}, {25000, sony}, {25000, sony}}),
         sony, 0, 25000, 0},
        {"an RC-5 button held", Burst({{0, rc5}, {89000, rc5}, {89000, rc5}}), rc5, 0, 89000, 0},
        {"an RC-5 button pressed twice: the toggle flips", Burst({{0, rc5}, {89000, rc5Toggled}}),
         rc5, 0, 0, rc5.size()},
        {"a remote that sends a pair of frames",
         Burst({{0, a}, {40000, b}, {40000, a}, {40000, b}}), Burst({{0, a}, {40000, b}}), 0, 40000,
         0},
        {"a repeat frame of a lone pulse",
         Burst({{0, nec}, {45000, lonePulseRepeat}, {99000, lonePulseRepeat}}), nec, 1, 99000, 0},
        {"bits told by spaces of 5 to 7.5 ms",
         Burst({{0, longSpaces}, {43000, longSpaces}, {43000, longSpaces}}), longSpaces, 0, 43000,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PressShape shape = ReadPress(c.burst);
        EXPECT_EQ(Durations(c.burst.begin(), c.burst.begin() + shape.frameLength), c.frame);
        EXPECT_EQ(shape.repeatFrames.size(), c.repeatFrames);
        EXPECT_EQ(shape.longestGap, c.longestGap);
        EXPECT_EQ(shape.pressLength, c.pressLength ? c.pressLength : c.burst.size());
    }
}

// Jitter of +-10 % on every duration, as a receiver gives it, changes nothing.
TEST(PressShape, JitteredHoldsGiveTheTapsFrame) {
    // The fixed seed keeps a failure repeatable.
    std::mt19937 random(7);
    const Durations nec = NecFrame(0x20, 0x10);
    for (int repeats = 0; repeats <= 8; ++repeats) {
        Durations burst = nec;
        for (int r = 0; r < repeats; ++r) {
            burst.push_back(r == 0 ? 40000 : 96000);
            const Durations repeat = NecRepeat();
            burst.insert(burst.end(), repeat.begin(), repeat.end());
        }
        // Jitter comes after the joining, so the silences vary too: 96000 stays within 86400 to
        // 105600, below the 120000 that PressGapLimit gives at least.
        burst = Jitter(burst, 10, random);
        const PressShape shape = ReadPress(burst);
        // Only lengths can be compared, since the jittered durations no longer equal those of nec.
        EXPECT_EQ(shape.frameLength, nec.size()) << repeats << " repeats";
        EXPECT_EQ(shape.pressLength, burst.size()) << repeats << " repeats";
    }
}

TEST(PressShape, GapLimitIsOneAndAHalfLongestGapsAndAtLeast120Ms) {
    PressShape shape;
    EXPECT_EQ(PressGapLimit(shape), 120000u);
    shape.longestGap = 60000;
    EXPECT_EQ(PressGapLimit(shape), 120000u);
    // The 60000 above gives 90000, so the floor of 120000 held; it stops counting for gaps over
    // 80000, as here with 1.5 * 189000 = 283500.
    shape.longestGap = 189000;
    EXPECT_EQ(PressGapLimit(shape), 283500u);
}
