// zorvane-cli with keys that a tolerance of 35 % cannot tell apart by their samples alone: the
// best of the agreeing keys runs, learning names a look-alike, and keys --conflicts lists them.

#include <gtest/gtest.h>

#include <random>

#include "nec/nec_encoder.h"
#include "support/press_recording.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

using Durations = std::vector<std::uint32_t>;

namespace {

// A pulse-distance remote whose one and zero differ by 1.5x only: a 9 ms / 4.5 ms leader, 32
// bits of a 560 us mark and a 560 us (zero) or 840 us (one) space, a closing mark.
Durations CloseFrame(std::uint32_t code) {
    Durations frame = {9000, 4500};
    for (int bit = 31; bit >= 0; --bit) {
        frame.push_back(560);
        frame.push_back(code >> bit & 1 ? 840 : 560);
    }
    frame.push_back(560);
    return frame;
}

class LookAlikesTest : public testing::Test {
  protected:
    ProgramRun Cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ZORVANE_CLI);
        return RunProgram(arguments, folder_.Path());
    }
    ProgramRun Learn(const Press& press) {
        folder_.Write("press.rec", Recording({press}));
        return Cli({"learn", press.key, "--replay", "press.rec", "--fast"});
    }

    TempFolder folder_;
    std::mt19937 random_{23};
};

}  // namespace

// A NEC remote and a remote whose codes differ in single bits of 1.5x: each key learned from one
// press, then 40 presses of each remote with +-10 % jitter. None runs another key's command.
TEST_F(LookAlikesTest, NoPressRunsAnotherKeysCommand) {
    std::vector<Press> keys;
    for (std::uint8_t command : {0x10, 0x11, 0x12, 0x13})
        keys.push_back({"Nec" + std::to_string(command), NecFrame(0x20, command)});
    // Learned with the ones first: under "first key in key order" a zero's press would run them.
    for (std::uint32_t code : {0x00FF0003u, 0x00FF0002u, 0x00FF0001u, 0x00FF0000u})
        keys.push_back({"Close" + std::to_string(code & 0xFF), CloseFrame(code)});
    for (const Press& key : keys)
        ASSERT_EQ(Learn(key).exitCode, 0);

    std::vector<Press> presses;
    std::vector<std::string> sent;
    for (int i = 0; i < 80; ++i) {
        const Press& key = keys[(i < 40 ? 0 : 4) + random_() % 4];
        presses.push_back({key.key, Jitter(key.durations, 10, random_)});
        sent.push_back(key.key);
    }
    folder_.Write("presses.rec", Recording(presses));
    ProgramRun run = Cli({"run", "--replay", "presses.rec", "--fast", "--dry-run"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(KeysWithoutEntry(run.err), sent);
}

TEST_F(LookAlikesTest, LearningNamesALookAlikeAndConflictsListThem) {
    ASSERT_EQ(Learn({"Play", NecFrame(0x20, 0x10)}).exitCode, 0);
    ASSERT_EQ(Learn({"Zero", CloseFrame(0x00FF0000)}).exitCode, 0);
    ProgramRun close = Learn({"One", CloseFrame(0x00FF0001)});
    EXPECT_EQ(close.exitCode, 0);
    // A learned 840 us space against a received 560 us: 33.3 % off.
    EXPECT_EQ(close.err, "Looks like \"Zero\" at 35 %: below 34 % they are told apart\n");
    // The same button again is no new key, whatever the tolerance.
    ProgramRun again = Learn({"PlayAgain", NecFrame(0x20, 0x10)});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "This button is already learned as \"Play\"\n");

    ProgramRun conflicts = Cli({"keys", "--conflicts"});
    EXPECT_EQ(conflicts.exitCode, 0) << conflicts.err;
    EXPECT_EQ(conflicts.out,
              "Keys that look alike at 35 %:\n"
              "  1 \"Zero\" and 2 \"One\": below 34 % they are told apart\n"
              "Every key is told apart below 34 %.\n");
    ProgramRun json = Cli({"keys", "--conflicts", "--json"});
    EXPECT_NE(json.out.find("\"apartUpTo\": 33"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"allApartUpTo\": 33"), std::string::npos) << json.out;

    // A new tolerance says which keys it cannot tell apart.
    const std::string closePair =
        "\"Zero\" and \"One\" look alike at 40 %: below 34 % they are told apart";
    ProgramRun looser = Cli({"settings", "--error-tolerance", "40"});
    EXPECT_EQ(looser.exitCode, 0) << looser.err;
    EXPECT_NE(looser.err.find(closePair), std::string::npos) << looser.err;
    ProgramRun tighter = Cli({"settings", "--error-tolerance", "30"});
    EXPECT_EQ(tighter.err.find("\"Zero\" and \"One\""), std::string::npos) << tighter.err;
}
