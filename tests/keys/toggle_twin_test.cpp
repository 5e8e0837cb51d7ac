/*
 * Checks that the durations of a learned RC-5 or RC-6 key are turned into the burst the same key
 * sends in its other toggle state, and that other bursts are turned down. The encoders supply both
 * the learned burst and the expected twin, so the tests compare whole duration lists and the
 * decoded code beside them. The last test goes through the key library, where g_keyTwins holds one
 * entry per key at the key's own index, empty for a key without a twin. That list is shared state,
 * read and changed here under g_libraryLock.
 */
#include "keys/toggle_twin.h"

#include <gtest/gtest.h>

#include "core/library_lock.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "keys/rc5_code.h"
#include "keys/rc6_code.h"
#include "nec/nec_encoder.h"
#include "support/recording_host.h"

using Durations = std::vector<std::uint32_t>;

namespace {

Durations Joined(std::initializer_list<Durations> parts) {
    Durations joined;
    for (const Durations& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

}  // namespace

TEST(ToggleTwin, IsTheFrameWithTheToggleFlipped) {
    // In mode 6A the toggle is bit 15 of the payload, not the header's toggle field: 0x800F840D
    // becomes 0x800F040D, and the case with 0xA8F0FF22 keeps its header field true on both sides.
    // Address and command are read without that bit, so 0x840D is address 4, command 13.
    const struct {
        Durations learned, other;
        std::string description;
        // The state of the learned frame, not of the twin.
        bool toggle;
    } cases[] = {
        {EncodeRc5({0, 12, false}), EncodeRc5({0, 12, true}), "RC-5 address 0 command 12", 0},
        {EncodeRc5({31, 127, true}), EncodeRc5({31, 127, false}), "RC-5 address 31 command 127", 1},
        {EncodeRc5({7, 64, false}), EncodeRc5({7, 64, true}), "RC-5 address 7 command 64", 0},
        {EncodeRc6({0, false, 0x000C}), EncodeRc6({0, true, 0x000C}), "RC-6 address 0 command 12",
         0},
        {EncodeRc6({0, true, 0x1F80}), EncodeRc6({0, false, 0x1F80}), "RC-6 address 31 command 128",
         1},
        {EncodeRc6({6, false, 0x800F840D}), EncodeRc6({6, false, 0x800F040D}),
         "RC-6 6A customer 0x800F address 4 command 13", 1},
        {EncodeRc6({6, false, 0x8046040D}), EncodeRc6({6, false, 0x8046840D}),
         "RC-6 6A customer 0x8046 address 4 command 13", 0},
        {EncodeRc6({6, true, 0xA8F0FF22}), EncodeRc6({6, true, 0xA8F07F22}),
         "RC-6 6A customer 0xA8F0 address 127 command 34", 1},
        {EncodeRc6({6, false, 0x80000000}), EncodeRc6({6, false, 0x80008000}),
         "RC-6 6A customer 0x8000 address 0 command 0", 0},
        {EncodeRc5({35, 1, false, 15}), EncodeRc5({35, 1, true, 15}),
         "RC-5 15-bit address 35 command 1", 0},
        {EncodeRc5({63, 70, true, 15}), EncodeRc5({63, 70, false, 15}),
         "RC-5 15-bit address 63 command 70", 1},
        {EncodeRc5({19, 0, true, 13}), EncodeRc5({19, 0, false, 13}),
         "RC-5 13-bit address 19 command 0", 1},
        {EncodeRc5({127, 127, false, 16}), EncodeRc5({127, 127, true, 16}),
         "RC-5 16-bit address 127 command 127", 0},
    };
    for (const auto& c : cases) {
        std::optional<ToggleTwin> twin = MakeToggleTwin(c.learned);
        ASSERT_TRUE(twin) << c.description;
        EXPECT_EQ(twin->durations, c.other) << c.description;
        // The description does not tell the toggle state, so the next check looks at it
        // separately.
        EXPECT_EQ(DescribeRemoteCode(twin->learned), c.description);
        EXPECT_EQ(twin->learned.toggle, c.toggle) << c.description;
        // Flipping back gives the learned frame again.
        EXPECT_EQ(MakeToggleTwin(c.other)->durations, c.learned) << c.description;
    }
}

TEST(ToggleTwin, KeepsTheKeysOwnTimingLeaderAndPauses) {
    // A timing of the key's own shows that the twin is built from the learned durations; one
    // encoded with default timing would differ here.
    const LineTiming stretched{930, 70};
    Durations rc5 = EncodeRc5({3, 20, true}, stretched);
    // The two pauses differ by 100 us, so copying the first one to both places would fail. All
    // three frames have to be flipped, not just the first.
    std::optional<ToggleTwin> twin = MakeToggleTwin(Joined({rc5, {88000}, rc5, {88100}, rc5}));
    ASSERT_TRUE(twin);
    Durations other = EncodeRc5({3, 20, false}, stretched);
    EXPECT_EQ(twin->durations, Joined({other, {88000}, other, {88100}, other}));

    Durations rc6 = EncodeRc6({0, false, 0x0105}, {450, 40});
    rc6[0] = 2750;  // a leader that is no whole number of units
    rc6[1] = 850;
    twin = MakeToggleTwin(rc6);
    ASSERT_TRUE(twin);
    Durations expected = EncodeRc6({0, true, 0x0105}, {450, 40});
    // The encoder writes its own leader, so the learned one is put back into the expected frame:
    // 2750 is about 6.1 units of 450, and rounding it to whole units would change it.
    expected[0] = 2750;
    expected[1] = 850;
    EXPECT_EQ(twin->durations, expected);
}

TEST(ToggleTwin, OnlyForOneFrameAndItsRepeats) {
    Durations a = EncodeRc5({0, 1, false}), b = EncodeRc5({0, 2, false});
    Durations cut(a.begin(), a.end() - 2);
    // In turn: a protocol without a toggle, two different commands, a frame followed by an
    // incomplete one, a silence too short to part two frames, and nothing at all. The 1500 us is
    // less than the 1778 us that two RC-5 half bits of 889 us can last inside a frame.
    for (const Durations& burst : {NecFrame(0x20, 0x10), Joined({a, {90000}, b}),
                                   Joined({a, {90000}, cut}), Joined({a, {1500}, a}), Durations{}})
        EXPECT_FALSE(MakeToggleTwin(burst)) << ::testing::PrintToString(burst);

    // Mode 6A with a short-form customer code (top bit clear): bit 15 may be data, so there is
    // no twin to make.
    const std::pair<std::uint32_t, std::string> shortForms[] = {
        {0x12348056, "RC-6 6A customer 0x1234 address 128 command 86"},
        {0x7FFF8000, "RC-6 6A customer 0x7FFF address 128 command 0"},
        {0x0000000C, "RC-6 6A customer 0x0000 address 0 command 12"},
    };
    // Here the optional is filled but its durations are empty: the code is recognised and can be
    // described, yet has no twin. With bit 15 read as data, 0x8056 is address 128, command 86.
    for (const auto& [payload, description] : shortForms) {
        std::optional<ToggleTwin> other = MakeToggleTwin(EncodeRc6({6, false, payload}));
        ASSERT_TRUE(other) << description;
        EXPECT_TRUE(other->durations.empty()) << description;
        EXPECT_EQ(other->learned.toggle, std::nullopt) << description;
        EXPECT_EQ(DescribeRemoteCode(other->learned), description);
    }
}

TEST(ToggleTwin, LibraryKeepsTwinsInStepAndTheKeyFileUnchanged) {
    HostFixture host;
    Durations rc5 = EncodeRc5({0, 12, false});
    std::string file = "REMOTE_BEGINS\r\n\r\nKEY_NAME Nec\r\n";
    for (std::uint32_t duration : NecFrame(0x20, 0x10))
        file += std::to_string(duration) + " ";
    file += "\r\n\r\nKEY_NAME Rc5\r\n";
    for (std::uint32_t duration : rc5)
        file += std::to_string(duration) + " ";
    file += "\r\n\r\nREMOTE_ENDS\r\n";
    LoadKeyFileBytes(file);
    {
        // Reading needs only the shared lock. The block gives it up before the unique lock below,
        // which this thread could not get while still holding the shared one.
        std::shared_lock lock(g_libraryLock);
        ASSERT_EQ(g_keyTwins.size(), 2u);
        EXPECT_FALSE(g_keyTwins[0]);
        EXPECT_EQ(g_keyTwins[1]->durations, EncodeRc5({0, 12, true}));
    }
    std::string written = KeyFileText();
    // Compared from REMOTE_BEGINS on, so text written before it does not matter, while line ends
    // and the space after each duration have to match exactly.
    EXPECT_EQ(written.substr(written.find("REMOTE_BEGINS")), file);
    {
        std::unique_lock lock(g_libraryLock);
        // With Nec gone, Rc5 moves to index 0 and its twin has to move along.
        RemoveKey(0);
        ASSERT_EQ(g_keyTwins.size(), 1u);
        EXPECT_TRUE(g_keyTwins[0]);
        // A key without a twin still adds an empty entry; otherwise the twins of later keys would
        // slip to the wrong index.
        AppendKey("Nec", NecFrame(0x20, 0x10));
        ASSERT_EQ(g_keyTwins.size(), 2u);
        EXPECT_FALSE(g_keyTwins[1]);
        ClearKeyLibrary();
        EXPECT_TRUE(g_keyTwins.empty());
    }
}
