/*
 * Checks how a window of received durations is matched to the learned keys: the error of one
 * sample, the choice among several keys that agree, the toggle twins of RC-5 keys and the debug
 * trace. Tests learn keys into the shared library, set the global tolerance and mode switches, and
 * ask for the index of the key that the end of the window fits. Indexes follow the order of
 * learning from 0, so each test needs a library that starts empty, with a HostFixture alive while
 * it runs. The helpers take the library lock, shared for lookups and exclusive for changes, so
 * they must not be called with it held.
 */
#include "recognition/key_matcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "core/debug_trace.h"
#include "core/library_lock.h"
#include "keys/key_library.h"
#include "keys/rc5_code.h"
#include "keys/rc6_code.h"
#include "nec/nec_encoder.h"
#include "settings/settings_in_force.h"
#include "support/recording_host.h"

using Durations = std::vector<std::uint32_t>;

namespace {

std::optional<int> Find(const Durations& window) {
    std::shared_lock lock(g_libraryLock);
    return FindMatchingKey(window);
}

// Takes the lock exclusively because the library changes. The new key gets the next index, which
// the tests count on.
void Learn(const std::string& name, const Durations& durations) {
    std::unique_lock lock(g_libraryLock);
    AppendKey(name, durations);
}

std::string Note(int k) {
    std::shared_lock lock(g_libraryLock);
    return ToggleTwinNote(k);
}

Durations Rc5(std::uint8_t command, bool toggle) {
    return EncodeRc5({0, command, toggle});
}

// Read as binary, so that the CR LF line ends of the trace are compared as they were written.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

// The error is the distance in percent of the learned sample and must be strictly below the
// tolerance. For 1000 learned, 1349 is 34.9 % off and matches at 35, while 1350 and 650 are
// exactly 35 % off and do not. Swapping the two values changes the result: 300 is 30 % of 1000 but
// 23.08 % of 1300. At tolerance 0 even equal durations fail, and a learned 0 matches nothing.
TEST(KeyMatcher, ErrorIsRelativeToTheLearnedSample) {
    HostFixture host;
    struct Case {
        int tolerance;
        std::uint32_t learned, received;
        bool matches;
    } cases[] = {
        {35, 1000, 1349, true}, {35, 1000, 1350, false}, {35, 1000, 650, false},
        {36, 1000, 650, true},  {35, 1000, 1300, true},  {35, 1300, 1000, true},
        {0, 1000, 1000, false}, {35, 0, 0, false},       {35, 0, 10, false},
    };
    for (const Case& c : cases) {
        g_nErrorTolerance = c.tolerance;
        EXPECT_EQ(SampleMatches(c.learned, c.received), c.matches)
            << c.tolerance << " " << c.learned << " " << c.received;
    }
    EXPECT_FLOAT_EQ(SampleError(1000, 1300), 30.0f);
    EXPECT_NEAR(SampleError(1300, 1000), 23.0769f, 1e-4);
}

// Where several keys agree at one duration, the best wins: the most samples, then the smallest
// largest error, then the lowest index. --exact keeps the first key in key order.
TEST(KeyMatcher, TheBestOfTheAgreeingKeysWins) {
    // Here best is the index expected when all agreeing keys compete, first the one expected with
    // --exact. Keys are compared with the end of the window: both Tail and Long fit {900, 450,
    // 500, 1500}, and Long wins with four samples against two. In {7, 500, 1500} there are too few
    // durations for Long.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, Durations>> keys;
        int tolerance;
        Durations window;
        std::optional<int> best, first;
    } cases[] = {
        {"a tail of a longer train",
         {{"Tail", {500, 1500}}, {"Long", {900, 450, 500, 1500}}},
         35,
         {900, 450, 500, 1500},
         1,
         0},
        {"the shorter train alone",
         {{"Tail", {500, 1500}}, {"Long", {900, 450, 500, 1500}}},
         35,
         {7, 500, 1500},
         0,
         0},
        {"agreeing under 35 % but not under 20 %",
         {{"Zero", {560, 560, 560}}, {"One", {560, 840, 560}}},
         35,
         {560, 720, 560},
         1,
         0},
        {"the same, under 20 %",
         {{"Zero", {560, 560, 560}}, {"One", {560, 840, 560}}},
         20,
         {560, 720, 560},
         1,
         1},
        {"a tie broken by the error",
         {{"Far", {1000, 1000}}, {"Near", {1100, 1000}}, {"Nearer", {1150, 1000}}},
         35,
         {1180, 1000},
         2,
         0},
        {"a tie of errors broken by the index",
         {{"A", {1000, 1000}}, {"B", {1000, 1000}}},
         35,
         {1100, 1000},
         0,
         0},
    };
    // For {560, 720, 560} the largest error is 160/560 = 28.6 % with Zero and 120/840 = 14.3 %
    // with One. Under 35 % both agree and One wins; under 20 % only One is left, so --exact finds
    // it too. For 1180 the errors are 18 % with Far, 7.3 % with Near and 2.6 % with Nearer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int exact : {0, 1}) {
            // A fixture for each pass: the expected indexes hold only if the keys of the pass
            // before are gone.
            HostFixture host;
            g_nErrorTolerance = c.tolerance;
            g_bBestOfAgreeingKeys = exact ? 0 : 1;
            for (const auto& [name, durations] : c.keys)
                Learn(name, durations);
            EXPECT_EQ(Find(c.window), exact ? c.first : c.best) << (exact ? "exact" : "best");
        }
    }
}

// The trace follows the keys up to the first that agrees, as --exact writes it, and adds one
// line where a better key wins.
TEST(KeyMatcher, DebugTraceNamesTheBetterKey) {
    std::string traces[2];
    for (int exact : {0, 1}) {
        HostFixture host;
        std::string path = testing::TempDir() + "matcher_best_trace.txt";
        ASSERT_TRUE(g_debugFile.Open(path));
        g_bDebugMode = 1;
        g_bBestOfAgreeingKeys = exact ? 0 : 1;
        Learn("Tail", {500, 1500});
        Learn("Long", {900, 450, 500, 1500});
        EXPECT_EQ(Find({900, 450, 500, 1500}), exact ? 0 : 1);
        g_debugFile.Close();
        // Both passes use the same path, so the trace has to be closed and read before the next
        // pass opens it. Index 0 holds the trace of the best-key search, index 1 that of --exact.
        traces[exact] = ReadFile(path);
    }
    EXPECT_EQ(traces[0], traces[1] + "*** Key = Long fits better than Tail ****\r\n");
}

// {100, 200} agrees with the start of the key, but a key is compared only when the window holds at
// least as many durations as it has samples.
TEST(KeyMatcher, KeyLongerThanTheWindowWaitsForEnoughDurations) {
    HostFixture host;
    Learn("Three", {100, 200, 300});
    Durations window = {100, 200};
    EXPECT_EQ(Find(window), std::nullopt);
    window.push_back(300);
    EXPECT_EQ(Find(window), 0);
}

// A key without samples has nothing that could disagree, so a plain comparison would let it match
// any window. It is learned first, at index 0, where it would hide Real from a search in key
// order.
TEST(KeyMatcher, KeyWithoutSamplesNeverMatches) {
    HostFixture host;
    Learn("Empty", {});
    Learn("Real", {100});
    EXPECT_EQ(Find({100}), 1);
    EXPECT_EQ(Find({5}), std::nullopt);
}

// The key is learned before the tolerance changes, so anything computed ahead from the old
// tolerance must not be used any more. 1349 is 34.9 % off: inside 35, outside 10.
TEST(KeyMatcher, ToleranceChangeTakesEffectAtOnce) {
    HostFixture host;
    Learn("A", {1000});
    EXPECT_EQ(Find({1349}), 0);
    g_nErrorTolerance = 10;
    EXPECT_EQ(Find({1349}), std::nullopt);
    g_nErrorTolerance = 0;
    EXPECT_EQ(Find({1000}), std::nullopt);
}

// The precomputed bounds must give the answer of the exact arithmetic for every duration. The
// answer depends only on the distance to the learned sample and changes at most once along it,
// so the matching durations form one interval or its complement: checking both sides of each
// end of the interval (and random points) proves it for all durations.
TEST(KeyMatcher, BoundsAgreeWithTheExactArithmeticEverywhere) {
    HostFixture host;
    // A fixed seed, so a failure comes back with the same durations on the next run.
    std::mt19937 random(7);
    std::vector<std::uint32_t> learned = {
        0,    1,    2,     3,          7,           100,         560,         1000,
        1690, 9000, 65535, 2147483647, 2147483648u, 2147483649u, 4294967291u, 4294967295u};
    for (int i = 0; i < 200; ++i)
        learned.push_back(random());
    // Zero and below must match nothing. Around 100 the lower side opens: a received 0 is 100 %
    // off, which fails at 100 and passes at 101. The largest int tests the bounds where the
    // interval would leave the 32-bit range.
    const int tolerances[] = {-5, 0, 1, 35, 36, 77, 100, 101, 1000, 2147483647};
    // The reference answer, with the same strict comparison as the matcher's rule.
    auto exact = [](std::uint32_t a, std::uint32_t b, int tolerance) {
        return static_cast<float>(tolerance) > SampleError(a, b);
    };
    for (int tolerance : tolerances) {
        for (std::uint32_t a : learned) {
            SampleBounds bounds = ComputeSampleBounds(a, tolerance);
            // Held in 64 bits so that a step past either end of the 32-bit range can be seen. Two
            // below 0 wraps to a huge number and one above 4294967295 stays above it; both are
            // skipped below instead of turning into some other duration.
            std::vector<std::uint64_t> received = {0, 1, 2, 4294967294u, 4294967295u};
            // Two durations on either side of both ends of the interval. For 1000 at 35 % the
            // matching durations are 651 to 1349, so a bound that is off by one is caught.
            for (std::uint64_t edge :
                 {std::uint64_t{bounds.low}, std::uint64_t{bounds.low} + bounds.width})
                for (std::int64_t step = -2; step <= 2; ++step)
                    received.push_back(edge + step);
            for (std::int64_t step = -2; step <= 2; ++step)
                received.push_back(std::uint64_t{a} + step);
            for (int i = 0; i < 20; ++i)
                received.push_back(random());
            for (std::uint64_t b : received) {
                if (b > 4294967295u)
                    continue;
                auto duration = static_cast<std::uint32_t>(b);
                ASSERT_EQ(bounds.Contains(duration), exact(a, duration, tolerance))
                    << "a=" << a << " b=" << duration << " tolerance=" << tolerance;
            }
        }
    }
}

TEST(KeyMatcher, DebugTraceFormat) {
    HostFixture host;
    std::string path = testing::TempDir() + "matcher_trace.txt";
    ASSERT_TRUE(g_debugFile.Open(path));
    g_bDebugMode = 1;
    Learn("Play", {100, 1000});
    Learn("Mute", {560, 585});
    // Each key is compared from its last sample backwards. Play fails at once: 1000 against 585 is
    // 41.5 % off, which writes the X and a dump of the window. Mute then agrees at 585 and at 560.
    // In the expected lines count is the place within the key, key_point the place among the
    // samples of all keys in a row (Mute's are 2 and 3) and sample_point the place in the window,
    // all from 0.
    EXPECT_EQ(Find({7, 560, 585}), 1);
    g_debugFile.Close();

    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // The gaps between the numbers have fixed widths and are not padded to columns: 14 spaces
    // follow "1000" as well as "585".
    std::string s14(14, ' '), s13(13, ' '), s6(6, ' ');
    std::string expected =
        "*** Checking for key = Play ****\r\n"
        "count = 1, key_point = 1 , sample_point = 2" +
        s6 + "1000" + s14 + "585" + s14 + "41.5" + s13 +
        " X \r\ndump =  7  560  585   \r\n"
        "*** Checking for key = Mute ****\r\n"
        "count = 1, key_point = 3 , sample_point = 2" +
        s6 + "585" + s14 + "585" + s14 + "0" + s13 +
        "\r\n"
        "count = 0, key_point = 2 , sample_point = 1" +
        s6 + "560" + s14 + "560" + s14 + "0" + s13 + "\r\n";
    EXPECT_EQ(text.str(), expected);
}

// The second pass: toggle twins, tried after every key's learned durations.

TEST(ToggleMatching, TwinsAnswerTheOtherToggleStateInKeyOrderAfterLearnedDurations) {
    HostFixture host;
    Learn("One", Rc5(1, false));
    Learn("OneAgain", Rc5(1, false));
    Durations other = Rc5(1, true);
    // The last five durations of the flipped frame, learned as a key of their own. It is shorter
    // than the twins of One and OneAgain and comes after them, and still has to win over both.
    Learn("Tail", Durations(other.end() - 5, other.end()));
    Learn("Forty", Rc5(40, true));

    EXPECT_EQ(Find(Rc5(1, false)), 0);
    // Forty was learned with the toggle bit set, so twins work in both directions.
    EXPECT_EQ(Find(Rc5(40, false)), 3);
    // The flipped frame of One ends with Tail's learned durations: learned durations first.
    EXPECT_EQ(Find(other), 2);
    {
        // Removing changes the library, so it needs the exclusive lock. The inner block gives it
        // back before Find takes the shared one, which would otherwise block this thread for ever.
        std::unique_lock lock(g_libraryLock);
        RemoveKey(2);
    }
    EXPECT_EQ(Find(other), 0);  // both twins fit: the lower index wins
    g_bToggleTwins = 0;
    EXPECT_EQ(Find(other), std::nullopt);
    EXPECT_EQ(Find(Rc5(40, false)), std::nullopt);
}

TEST(ToggleMatching, TwinsUseTheLearnedDurationsArithmetic) {
    HostFixture host;
    Learn("One", Rc5(1, false));
    Durations window = Rc5(1, true);
    // The percentages below hold only for a last duration of 889: 1200 is 311/889 = 34.98 % off
    // and 1201 is 312/889 = 35.10 % off. The tolerance at the start of the test has to be 35.
    ASSERT_EQ(window.back(), 889u);
    window.back() = 1200;  // 34.98 % off
    EXPECT_EQ(Find(window), 0);
    window.back() = 1201;  // 35.10 % off
    EXPECT_EQ(Find(window), std::nullopt);
    g_nErrorTolerance = 36;
    EXPECT_EQ(Find(window), 0);
}

// A twin that another key's learned durations match is dropped: that key answers those presses
// (someone who learned both toggle states as two keys keeps two keys). The rule follows the
// tolerance in force.
TEST(ToggleMatching, TwinMatchedByAnotherKeyIsDropped) {
    // Odd is the other toggle state of Even, 15 % longer: 889 becomes 1022 in whole numbers. At 35
    // % each key's learned durations match the other's twin, so both twins are dropped. The RC-6
    // 6A key has no toggle bit, and the NEC key gets an empty note.
    HostFixture host;
    Learn("Even", Rc5(5, false));
    Durations odd = Rc5(5, true);
    for (std::uint32_t& duration : odd)
        duration = duration * 23 / 20;  // 15 % longer
    Learn("Odd", odd);
    Learn("Other6A", EncodeRc6({6, false, 0x12340056}));
    Learn("Nec", NecFrame(0x20, 0x10));
    EXPECT_EQ(Note(0), "RC-5 address 0 command 5: its other toggle state is another key's");
    EXPECT_EQ(Note(1), "RC-5 address 0 command 5: its other toggle state is another key's");
    EXPECT_EQ(Note(2), "RC-6 6A customer 0x1234 address 0 command 86: no toggle bit");
    EXPECT_EQ(Note(3), "");
    EXPECT_EQ(Find(Rc5(5, true)), 1);
    EXPECT_EQ(Find(Rc5(5, false)), 0);

    // At 10 % the two keys no longer cover each other's twins, so both twins are back without
    // learning anything again. The exact frame is 133/1022 = 13 % off Odd's learned durations, so
    // now Even's twin answers it and the result changes from 1 to 0.
    g_nErrorTolerance = 10;
    EXPECT_EQ(Note(0), "RC-5 address 0 command 5: answers both toggle states");
    EXPECT_EQ(Note(1), "RC-5 address 0 command 5: answers both toggle states");
    EXPECT_EQ(Find(Rc5(5, true)), 0);
}

TEST(ToggleMatching, DebugTraceAddsOneLineForATwin) {
    HostFixture host;
    Learn("Play", Rc5(12, false));
    Learn("Stop", Rc5(13, false));
    // A long duration before the press, so the window is longer than the keys and the twin has to
    // be found at its end.
    Durations window = {90000};
    Durations press = Rc5(13, true);
    window.insert(window.end(), press.begin(), press.end());
    // Runs the same search with twins off or on and returns the key with its trace. The file is
    // closed before it is read, and both runs use the same path.
    auto trace = [&](int twins) {
        std::string path = testing::TempDir() + "toggle_trace.txt";
        g_bToggleTwins = twins;
        g_debugFile.Open(path);
        g_bDebugMode = 1;
        std::optional<int> key = Find(window);
        g_debugFile.Close();
        g_bDebugMode = 0;
        return std::pair{key, ReadFile(path)};
    };
    auto [exactKey, exactTrace] = trace(0);
    auto [twinKey, twinTrace] = trace(1);
    EXPECT_EQ(exactKey, std::nullopt);
    EXPECT_EQ(twinKey, 1);
    // Makes sure that the trace without twins has real content, as the comparison below would also
    // hold if both searches wrote nothing but the last line.
    EXPECT_NE(exactTrace.find("*** Checking for key = Stop ****\r\n"), std::string::npos);
    // The second pass writes no line for each sample it compares, only the one that names the key
    // found.
    EXPECT_EQ(twinTrace, exactTrace + "*** Key = Stop matched by its other toggle state ****\r\n");
}
