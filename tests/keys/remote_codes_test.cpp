/*
 * Checks the RC-5 and RC-6 coders against each other, against written-out durations and against
 * trains that belong to neither. Frames pass through the encoder and back through the decoder,
 * first untouched, then with jitter and lengthened or shortened marks, and must come back equal.
 * Durations alternate from a mark at index 0, and a trailing space is not recorded, so a train has
 * an odd number of entries. The random engines have fixed seeds, so a failing round can be run
 * again.
 */
#include <gtest/gtest.h>

#include <random>

#include "keys/rc5_code.h"
#include "keys/rc6_code.h"
#include "nec/nec_encoder.h"
#include "support/sony_frame.h"

using Durations = std::vector<std::uint32_t>;

namespace {

// Each duration moved by up to `units` of a unit either way; marks lengthened and spaces
// shortened by `bias` units besides.
Durations Distort(const Durations& frame, double unit, double units, double bias,
                  std::mt19937& random) {
    // With the settings used below, the shortest RC-6 duration of 444 loses at most 0.35 units,
    // about 155 microseconds, so the sum stays positive and the conversion to unsigned is sound.
    std::uniform_real_distribution<double> shift(-units * unit, units * unit);
    Durations result;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        // Even indexes are marks and take the bias, odd ones are spaces and give it up. A mark and
        // the space after it thus keep their joint length apart from the jitter.
        double offset = shift(random) + (i % 2 == 0 ? bias : -bias) * unit;
        result.push_back(static_cast<std::uint32_t>(std::lround(frame[i] + offset)));
    }
    return result;
}

// Mode, toggle and payload; mode 0 carries 16 payload bits and mode 6 carries 32. All zeros and
// all ones give the most regular trains, while 0x800F040C and 0x800F840C differ in bit 15 alone,
// so a decoder that lost that bit would fail here.
const Rc6Frame kRc6Frames[] = {
    {0, false, 0x0000},     {0, true, 0x0000},     {0, false, 0x000C},     {0, true, 0x00FF},
    {0, false, 0xFF00},     {0, true, 0xA55A},     {0, false, 0xFFFF},     {6, false, 0x800F040C},
    {6, false, 0x800F840C}, {6, true, 0x800F0422}, {6, false, 0x12345678}, {6, false, 0},
    {6, false, 0xFFFFFFFF},
};

}  // namespace

// Runs through 61440 frames. ASSERT ends the test at the first mismatch, which keeps one fault
// from printing thousands of failures.
TEST(RemoteCodes, Rc5RoundTripsEveryAddressCommandAndToggle) {
    // Standard RC-5 (14 bits) and the forms of 13, 15 and 16 bits: 5, 6 and 7 address bits; the
    // 13-bit form has no second start bit to carry a seventh command bit.
    const struct {
        std::uint8_t bits;
        int addresses, commands;
    } forms[] = {{14, 32, 128}, {13, 32, 64}, {15, 64, 128}, {16, 128, 128}};
    for (const auto& form : forms)
        for (int address = 0; address < form.addresses; ++address)
            for (int command = 0; command < form.commands; ++command)
                for (bool toggle : {false, true}) {
                    Rc5Frame frame{static_cast<std::uint8_t>(address),
                                   static_cast<std::uint8_t>(command), toggle, form.bits};
                    std::optional<Rc5Reading> reading = DecodeRc5(EncodeRc5(frame));
                    ASSERT_TRUE(reading) << int(form.bits) << " " << address << " " << command;
                    ASSERT_EQ(reading->frame, frame);
                    // An undistorted frame must measure as exactly the nominal unit with no bias,
                    // up to rounding in floating point.
                    ASSERT_NEAR(reading->timing.unit, kRc5Unit, 1e-6);
                    ASSERT_NEAR(reading->timing.markBias, 0, 1e-6);
                }
}

TEST(RemoteCodes, Rc5FramesAsOtherReceiversTimeThem) {
    // Address 0, command 12, toggle 0: the frame every receiver sees first.
    EXPECT_EQ(EncodeRc5({0, 12, false}),
              (Durations{889, 889, 1778, 889, 889, 889,  889, 889, 889,  889, 889, 889,
                         889, 889, 889,  889, 889, 1778, 889, 889, 1778, 889, 889}));
    // Command 70 is above 63, so its seventh bit travels inverted as the second start bit, which
    // becomes 0. A 1 ends in a mark and a 0 begins with one, so the two join into 2 * 950 + 120 =
    // 2020.
    Durations stretched = EncodeRc5({5, 70, true}, {950, 120});
    EXPECT_EQ(stretched.front(), 2 * 950 + 120);  // extended: both start bits' marks joined
    std::optional<Rc5Reading> reading = DecodeRc5(stretched);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->frame, (Rc5Frame{5, 70, true}));
    EXPECT_NEAR(reading->timing.unit, 950, 0.5);
    EXPECT_NEAR(reading->timing.markBias, 120, 0.5);
}

TEST(RemoteCodes, Rc6RoundTripsModeZeroAndMode6A) {
    for (const Rc6Frame& frame : kRc6Frames) {
        std::optional<Rc6Reading> reading = DecodeRc6(EncodeRc6(frame));
        ASSERT_TRUE(reading) << frame.payload;
        EXPECT_EQ(reading->frame, frame);
        EXPECT_NEAR(reading->timing.unit, kRc6Unit, 1e-6);
    }
    // The leader is 6 and 2 units of 444. The start bit and three zero mode bits follow, and then
    // the toggle bit, which is twice as wide. A set toggle begins with a mark of 888 that joins
    // the 444 ending the last mode bit, which gives the 1332.
    Durations modeZero = EncodeRc6({0, true, 0x000C});
    EXPECT_EQ((Durations(modeZero.begin(), modeZero.begin() + 9)),
              (Durations{2664, 888, 444, 888, 444, 444, 444, 444, 1332}));
}

TEST(RemoteCodes, DecodingToleratesJitterAndMarkBias) {
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        Rc5Frame rc5{static_cast<std::uint8_t>(random() % 32),
                     static_cast<std::uint8_t>(random() % 128), random() % 2 == 0};
        // Jitter and bias together move a duration by at most 0.35 units. Staying below half a
        // unit keeps one unit and two units apart.
        for (auto [units, bias] : {std::pair{0.3, 0.0}, {0.1, 0.25}, {0.1, -0.25}}) {
            std::optional<Rc5Reading> reading =
                DecodeRc5(Distort(EncodeRc5(rc5), kRc5Unit, units, bias, random));
            ASSERT_TRUE(reading) << round << " " << units << " " << bias;
            ASSERT_EQ(reading->frame, rc5);
        }
        for (const Rc6Frame& rc6 : kRc6Frames) {
            for (auto [units, bias] : {std::pair{0.3, 0.0}, {0.1, 0.25}, {0.1, -0.25}}) {
                std::optional<Rc6Reading> reading =
                    DecodeRc6(Distort(EncodeRc6(rc6), kRc6Unit, units, bias, random));
                ASSERT_TRUE(reading) << round << " " << rc6.payload << " " << units << " " << bias;
                ASSERT_EQ(reading->frame, rc6);
            }
        }
    }
    // Every duration 10 % longer or shorter than its own length, as cheap receivers time them.
    for (int round = 0; round < 300; ++round) {
        // Here the error grows with the length: the RC-6 leader mark of 2664 may be off by 266,
        // which is 0.6 of a unit, so it needs more room than the short durations do.
        Rc5Frame rc5{static_cast<std::uint8_t>(random() % 32),
                     static_cast<std::uint8_t>(random() % 128), random() % 2 == 0};
        std::optional<Rc5Reading> reading5 = DecodeRc5(Jitter(EncodeRc5(rc5), 10, random));
        ASSERT_TRUE(reading5 && reading5->frame == rc5) << round;
        const Rc6Frame& rc6 = kRc6Frames[round % std::size(kRc6Frames)];
        std::optional<Rc6Reading> reading6 = DecodeRc6(Jitter(EncodeRc6(rc6), 10, random));
        ASSERT_TRUE(reading6 && reading6->frame == rc6) << round;
    }
}

TEST(RemoteCodes, OtherTrainsAreRefused) {
    std::mt19937 random(5);
    // Twenty-three durations of 889 plus the unrecorded space in front are 24 half bits, hence 12
    // bits. The units of 1200 and 600 both lie about 35 % above nominal, whereas 950 is accepted
    // for RC-5 in the test above.
    std::vector<Durations> others = {
        NecFrame(0x20, 0x11),
        NecRepeat(),
        SonyFrame(0x095),
        SonyFrame(0xFFF),
        Durations(23, 889),                     // 12 bits: fewer than any RC-5 form has
        Durations(23, 444),                     // no leader
        {889},                                  // one mark
        EncodeRc5({0, 12, false}, {1200, 0}),   // a unit far from 889
        EncodeRc6({0, false, 0x0C}, {600, 0}),  // a unit far from 444
        EncodeRc6({3, false, 0x0C}),            // a mode without a known length
    };
    Durations cut = EncodeRc5({3, 33, true, 13});
    // Drops a space and a mark, so the train still ends on a mark but holds 12 bits, one less than
    // the shortest form.
    cut.resize(cut.size() - 2);
    others.push_back(cut);
    Durations seventeenBits = EncodeRc5({0, 0, false, 16});
    seventeenBits.insert(seventeenBits.end(), {889, 889});  // one 0 bit more
    others.push_back(seventeenBits);
    Durations longer = EncodeRc6({0, false, 0x1234});
    // A space and a mark of one unit each are another 0 bit in RC-6, which makes 17 payload bits
    // where mode 0 has 16.
    longer.insert(longer.end(), {444, 444});
    others.push_back(longer);
    Durations misshapen = EncodeRc6({6, false, 0x800F040C});
    misshapen[0] = 4000;  // leader mark 9 units
    others.push_back(misshapen);
    for (int i = 0; i < 200; ++i) {
        // An odd length from 1 to 59 makes these trains begin and end on a mark like real ones, so
        // the decoders cannot refuse them for an even count.
        Durations arbitrary(1 + 2 * (random() % 30));
        for (std::uint32_t& duration : arbitrary)
            duration = 300 + random() % 3000;
        others.push_back(arbitrary);
    }
    for (const Durations& train : others) {
        // Both decoders see every train, so the altered RC-5 frames must not pass as RC-6 either,
        // nor the other way round.
        EXPECT_FALSE(DecodeRc5(train)) << ::testing::PrintToString(train);
        EXPECT_FALSE(DecodeRc6(train)) << ::testing::PrintToString(train);
    }
}
