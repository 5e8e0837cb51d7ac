// The matcher's second pass: toggle twins, tried after every key's learned durations.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "keys/key_library.h"
#include "keys/rc5_code.h"
#include "recognition/key_matcher.h"
#include "support/recording_host.h"

using Durations = std::vector<std::uint32_t>;

namespace {

std::optional<int> Find(const Durations& window) {
    std::shared_lock lock(g_libraryLock);
    return FindMatchingKey(window);
}

void Learn(const std::string& name, const Durations& durations) {
    std::unique_lock lock(g_libraryLock);
    AppendKey(name, durations);
}

bool TwinInUse(int k) {
    std::shared_lock lock(g_libraryLock);
    return ToggleTwinInUse(k);
}

Durations Rc5(std::uint8_t command, bool toggle) {
    return EncodeRc5({0, command, toggle});
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

TEST(ToggleMatching, TwinsAnswerTheOtherToggleStateInKeyOrderAfterLearnedDurations) {
    HostFixture host;
    Learn("One", Rc5(1, false));
    Learn("OneAgain", Rc5(1, false));
    Durations other = Rc5(1, true);
    Learn("Tail", Durations(other.end() - 5, other.end()));
    Learn("Forty", Rc5(40, true));

    EXPECT_EQ(Find(Rc5(1, false)), 0);
    EXPECT_EQ(Find(Rc5(40, false)), 3);
    // The flipped frame of One ends with Tail's learned durations: learned durations first.
    EXPECT_EQ(Find(other), 2);
    {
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
    HostFixture host;
    Learn("Even", Rc5(5, false));
    Durations odd = Rc5(5, true);
    for (std::uint32_t& duration : odd)
        duration = duration * 23 / 20;  // 15 % longer
    Learn("Odd", odd);
    EXPECT_FALSE(TwinInUse(0));
    EXPECT_FALSE(TwinInUse(1));
    EXPECT_EQ(Find(Rc5(5, true)), 1);
    EXPECT_EQ(Find(Rc5(5, false)), 0);

    g_nErrorTolerance = 10;
    EXPECT_TRUE(TwinInUse(0));
    EXPECT_TRUE(TwinInUse(1));
    EXPECT_EQ(Find(Rc5(5, true)), 0);
}

TEST(ToggleMatching, DebugTraceAddsOneLineForATwin) {
    HostFixture host;
    Learn("Play", Rc5(12, false));
    Learn("Stop", Rc5(13, false));
    Durations window = {90000};
    Durations press = Rc5(13, true);
    window.insert(window.end(), press.begin(), press.end());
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
    EXPECT_NE(exactTrace.find("*** Checking for key = Stop ****\r\n"), std::string::npos);
    EXPECT_EQ(twinTrace, exactTrace + "*** Key = Stop matched by its other toggle state ****\r\n");
}
