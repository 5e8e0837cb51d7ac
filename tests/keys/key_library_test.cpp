/*
 * Checks that the library keeps the durations of all keys end to end in one pool, with the start
 * of each key in g_keySampleOffsets and the total as a closing entry.
 */
#include "keys/key_library.h"

#include <gtest/gtest.h>

#include "support/recording_host.h"

using Durations = std::vector<std::uint32_t>;

TEST(KeyLibrary, EmptyLibraryHasOffsetZero) {
    HostFixture host;
    EXPECT_EQ(g_keySampleOffsets, Durations{0});
    EXPECT_EQ(g_samplePool.size(), 0u);
    EXPECT_EQ(g_nKeyCount, 0);
}

TEST(KeyLibrary, RemovingTheMiddleKeyClosesTheGap) {
    HostFixture host;
    Durations a(10, 1), b(20, 2), c(30, 3);
    AppendKey("A", a);
    AppendKey("B", b);
    AppendKey("C", c);
    EXPECT_EQ(g_keySampleOffsets, (Durations{0, 10, 30, 60}));

    // B's 20 durations leave, so C starts at 10 instead of 30 and the total falls from 60 to 40.
    RemoveKey(1);
    EXPECT_EQ(g_keySampleCounts, (Durations{10, 30}));
    EXPECT_EQ(g_keySampleOffsets, (Durations{0, 10, 40}));
    ASSERT_EQ(g_samplePool.size(), 40u);
    EXPECT_EQ(g_samplePool[9], 1u);
    EXPECT_EQ(g_samplePool[10], 3u);
    EXPECT_EQ(g_keyNames, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(KeySamples(1).size(), 30u);
}

TEST(KeyLibrary, KeyWithoutDurationsAndRemovingTheOnlyKey) {
    HostFixture host;
    AppendKey("Empty", {});
    // A key without durations still gets an offset of its own.
    EXPECT_EQ(g_keySampleOffsets, (Durations{0, 0}));
    EXPECT_TRUE(KeySamples(0).empty());
    RemoveKey(0);
    EXPECT_EQ(g_keySampleOffsets, Durations{0});
    EXPECT_EQ(g_nKeyCount, 0);
    EXPECT_TRUE(g_keyNames.empty());
}
