// Keys the matcher cannot tell apart, and the tolerance that tells them apart.

#include "recognition/look_alikes.h"

#include <gtest/gtest.h>

#include "core/library_lock.h"
#include "keys/key_library.h"
#include "nec/nec_encoder.h"
#include "recognition/key_matcher.h"
#include "support/recording_host.h"

using Durations = std::vector<std::uint32_t>;

namespace {

void Learn(const std::string& name, const Durations& durations) {
    std::unique_lock lock(g_libraryLock);
    AppendKey(name, durations);
}

}  // namespace

TEST(LookAlikes, EachKindOfLookAlikeWithTheToleranceThatTellsThemApart) {
    const struct {
        const char* what;
        Durations first, second;
        std::optional<int> apartUpTo;  // none: told apart at every tolerance up to 100 %
    } cases[] = {
        {"equal trains", {900, 450, 560}, {900, 450, 560}, 0},
        {"a tail", {900, 450, 560, 1690}, {560, 1690}, 0},
        // A press of the shorter key is told from the longer one's beginning by the silence
        // after it: what remains is the longer train's other stretches.
        {"a prefix", {900, 450, 560, 1690}, {900, 450}, 50},
        // 560 against a learned 720 is 22.2 % off: the first key's presses run the second
        // from 23 % on.
        {"close trains", {560, 560, 560}, {560, 720, 560}, 22},
        {"two buttons of one NEC remote", NecFrame(0x20, 0x10), NecFrame(0x20, 0x11), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostFixture host;
        Learn("First", c.first);
        Learn("Second", c.second);
        std::shared_lock lock(g_libraryLock);
        std::optional<LookAlike> closest = ClosestKey(1);
        ASSERT_TRUE(closest);
        EXPECT_EQ(closest->other, 0);
        if (c.apartUpTo)
            EXPECT_EQ(closest->apartUpTo, *c.apartUpTo);
        else
            EXPECT_GE(closest->apartUpTo, 100);
        // Whatever the tolerance says is a look-alike, the matcher confuses: the second key's
        // train is recognised as the first one somewhere along it, or the other way round.
        const bool lookAlike = !LookAlikesAt(35).empty();
        EXPECT_EQ(lookAlike, c.apartUpTo && *c.apartUpTo < 35);
    }
}

TEST(LookAlikes, NotesAndTheToleranceTellingAllApart) {
    HostFixture host;
    Learn("Play", NecFrame(0x20, 0x10));
    Learn("Louder", NecFrame(0x20, 0x11));
    Learn("Again", NecFrame(0x20, 0x10));  // the same button learned a second time
    std::shared_lock lock(g_libraryLock);
    EXPECT_EQ(LookAlikeNote(1, 35), "");
    EXPECT_EQ(LookAlikeNote(2, 35), "Looks like \"Play\" at 35 %: no tolerance tells them apart");
    const std::vector<LookAlike> pairs = LookAlikesAt(35);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].key, 0);
    EXPECT_EQ(pairs[0].other, 2);
    EXPECT_EQ(ToleranceTellingAllApart(), 0);
}

TEST(LookAlikes, ANoteNamesTheToleranceThatTellsThemApart) {
    HostFixture host;
    Learn("Zero", {560, 560, 560});
    Learn("One", {560, 720, 560});
    std::shared_lock lock(g_libraryLock);
    EXPECT_EQ(LookAlikeNote(1, 35), "Looks like \"Zero\" at 35 %: below 23 % they are told apart");
    EXPECT_EQ(LookAlikeNote(1, 22), "");
    EXPECT_EQ(ToleranceTellingAllApart(), 22);
}
