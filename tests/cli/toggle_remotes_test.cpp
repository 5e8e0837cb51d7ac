// zorvane-cli end to end with remotes that flip a toggle bit at every press: keys learned from
// one press each, presses made by LIRC's irsimsend and replayed with jitter.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "nec/nec_encoder.h"
#include "support/lirc_remotes.h"
#include "support/press_recording.h"
#include "support/sony_frame.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using Durations = std::vector<std::uint32_t>;
using Protocol = LircRemote::Protocol;

namespace {

// Each test gets a new fixture, so it starts with empty folders and no learned keys. Learn and
// Replay start the command line program in the same folder, and what one run leaves there is all
// that the next run knows. A test therefore learns its keys before it replays presses.
class ToggleRemotesTest : public testing::Test {
  protected:
    ProgramRun Cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ZORVANE_CLI);
        return RunProgram(arguments, folder_.Path());
    }
    // An empty expectedNote demands that the output does not say "recognised as". The recording is
    // overwritten on each call, so a key is learned from this one press alone.
    void Learn(const Press& press, const std::string& expectedNote) {
        folder_.Write("press.rec", Recording({press}));
        ProgramRun learned = Cli({"learn", press.key, "--replay", "press.rec", "--fast"});
        ASSERT_EQ(learned.exitCode, 0) << learned.err;
        if (expectedNote.empty())
            EXPECT_EQ(learned.out.find("recognised as"), std::string::npos) << learned.out;
        else
            EXPECT_NE(learned.out.find("recognised as " + expectedNote), std::string::npos)
                << learned.out;
    }
    // The caller's options go after the fixed ones. A failed exit code is only noted with EXPECT,
    // since ASSERT cannot be used in a function that returns a value.
    ProgramRun Replay(const std::vector<Press>& presses, std::vector<std::string> options) {
        folder_.Write("presses.rec", Recording(presses));
        options.insert(options.begin(), {"run", "--replay", "presses.rec", "--fast", "--dry-run"});
        ProgramRun run = Cli(options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run;
    }

    TempFolder folder_;
    TempFolder lircFolder_;
    // The fixed seed picks the same keys on each run, so a failure can be repeated.
    std::mt19937 random_{17};
};

}  // namespace

// Each remote's keys are learned from one press each, the toggle flipping between them as on
// the remote; then 40 presses of random keys, the toggle flipping at each. All 40 are run; with
// --exact only the presses in the toggle state their key was learned in.
TEST_F(ToggleRemotesTest, EveryPressOfAToggleRemoteIsRecognised) {
    // The note stops before the command number, so one note fits all keys of a remote. In the RC-6
    // rows the address is the byte above the command: 0x0400 | 12 is 0x040C, address 4 command 12.
    struct RemoteUnderTest {
        LircRemote remote;
        std::uint64_t (*code)(int command);
        std::string note;
    } remotes[] = {
        {{Protocol::Rc5, 889, true, {}},
         [](int command) { return LircRemote::Rc5Code(0, command, false); },
         "RC-5 address 0 command "},
        {{Protocol::Rc6Mode0, 444, true, {}},
         [](int command) { return LircRemote::Rc6Code(0, false, 0x0400 | command); },
         "RC-6 address 4 command "},
        {{Protocol::Rc6Mode6A, 444, true, {}},
         [](int command) { return LircRemote::Rc6Code(6, false, 0x800F0400 | command); },
         "RC-6 6A customer 0x800F address 4 command "},
        // Another long-form customer code than that of media-PC remotes.
        {{Protocol::Rc6Mode6A, 444, true, {}},
         [](int command) { return LircRemote::Rc6Code(6, false, 0x80460400 | command); },
         "RC-6 6A customer 0x8046 address 4 command "},
        // The 15-bit form of the RC-5 line that some PC remotes send.
        {{Protocol::Rc5, 889, true, {}, 15},
         [](int command) { return LircRemote::Rc5Code(35, command, false, 15); },
         "RC-5 15-bit address 35 command "},
    };
    std::vector<std::vector<std::string>> names(std::size(remotes));
    for (std::size_t r = 0; r < std::size(remotes); ++r) {
        // Some commands differ in their lowest bit only, such as 12 and 13, 16 and 17 or 32 and
        // 33, so a loose match would give the wrong name.
        for (int command : {1, 2, 3, 12, 13, 16, 17, 32, 33, 56}) {
            // The remote's index keeps names apart, as all remotes are learned into one folder:
            // command 12 of the first remote is R0_12.
            std::string name = "R" + std::to_string(r) + "_" + std::to_string(command);
            remotes[r].remote.codes.push_back({name, remotes[r].code(command)});
            names[r].push_back(name);
        }
    }

    std::vector<std::vector<Press>> sessions;
    std::map<std::string, int> learnedAt;  // the key's learning press, counted on its remote
    for (std::size_t r = 0; r < std::size(remotes); ++r) {
        // The ten learning presses and the 40 random ones go out in one irsimsend call, so the
        // toggle runs on from the first group into the second.
        std::vector<std::string> sent = names[r];
        for (int i = 0; i < 40; ++i)
            sent.push_back(names[r][random_() % names[r].size()]);
        auto [durations, exitCode] = SendWithIrsimsend(lircFolder_.Path(), remotes[r].remote, sent);
        ASSERT_EQ(exitCode, 0) << "irsimsend (Debian package lirc) must be installed";
        std::vector<Durations> presses = SplitPresses(durations);
        // From here on presses[i] is taken as the press of sent[i], which holds only if the
        // recording splits into as many presses as were sent.
        ASSERT_EQ(presses.size(), sent.size());
        for (std::size_t k = 0; k < names[r].size(); ++k) {
            learnedAt[names[r][k]] = static_cast<int>(k);
            // Learning uses the press as sent; only the replayed ones are jittered.
            Learn({names[r][k], presses[k]}, remotes[r].note);
        }
        std::vector<Press> session;
        for (std::size_t i = names[r].size(); i < sent.size(); ++i)
            session.push_back({sent[i], Jitter(presses[i], 10, random_)});
        sessions.push_back(session);
    }
    ProgramRun keys = Cli({"keys", "--json"});
    // No key may be listed without its twin, the frame of the other toggle state.
    EXPECT_EQ(keys.out.find("\"twin\": false"), std::string::npos) << keys.out;
    EXPECT_NE(
        Cli({"keys"}).out.find("\n     RC-5 address 0 command 12: answers both toggle states\n"),
        std::string::npos);

    // Replay starts only after the keys of all remotes are learned, so a press taken for another
    // remote's key shows up as a wrong name.
    for (std::size_t r = 0; r < sessions.size(); ++r) {
        SCOPED_TRACE(remotes[r].note);
        std::vector<std::string> all, learnedState;
        for (std::size_t i = 0; i < sessions[r].size(); ++i) {
            const std::string& key = sessions[r][i].key;
            all.push_back(key);
            // Session presses follow the learning presses, so the position counts on from there.
            // An even distance means the same toggle state. The key of command 3 is learned at
            // position 2: sent at 14, the distance is 12 and --exact finds it; sent at 13, it is
            // 11 and --exact does not.
            int sentAt = static_cast<int>(names[r].size() + i);
            if ((sentAt - learnedAt[key]) % 2 == 0)
                learnedState.push_back(key);
        }
        EXPECT_EQ(KeysWithoutEntry(Replay(sessions[r], {}).err), all);
        EXPECT_EQ(KeysWithoutEntry(Replay(sessions[r], {"--exact"}).err), learnedState);
        // At least 11 of the 40 presses must be in the other state, or the two runs would hardly
        // differ.
        EXPECT_LT(learnedState.size(), 30u);
    }
}

// Keys of remotes without a toggle bit, and RC-5 keys pressed in the state they were learned
// in: the run and its debug trace are byte for byte those of --exact.
TEST_F(ToggleRemotesTest, UntoggledPressesAreRecognisedExactlyAsBefore) {
    // The toggle does not flip here. It is fixed in each code instead: set for the even commands 2
    // and 12, clear for 1 and 33.
    LircRemote rc5{Protocol::Rc5, 889, false, {}};
    // The map is sorted by name, so keys are learned and picked in a fixed order.
    std::map<std::string, Durations> frames;
    for (int command : {1, 2, 12, 33})
        rc5.codes.push_back(
            {"Rc5_" + std::to_string(command), LircRemote::Rc5Code(0, command, command % 2 == 0)});
    std::vector<std::string> rc5Names;
    for (const auto& [name, code] : rc5.codes)
        rc5Names.push_back(name);
    auto [sent, exitCode] = SendWithIrsimsend(lircFolder_.Path(), rc5, rc5Names);
    ASSERT_EQ(exitCode, 0) << "irsimsend (Debian package lirc) must be installed";
    std::vector<Durations> rc5Frames = SplitPresses(sent);
    ASSERT_EQ(rc5Frames.size(), rc5Names.size());
    for (std::size_t i = 0; i < rc5Names.size(); ++i)
        frames[rc5Names[i]] = rc5Frames[i];
    for (std::uint8_t command : {0x10, 0x11, 0x12, 0x40})
        frames["Nec_" + std::to_string(command)] = NecFrame(0x20, command);
    for (std::uint32_t bits : {0x095u, 0x090u, 0x092u, 0x0A5u})
        frames["Sony_" + std::to_string(bits)] = SonyFrame(bits);

    std::vector<std::string> names;
    for (const auto& [name, frame] : frames) {
        // Only the RC-5 keys are expected to be named by protocol; for NEC and Sony the note must
        // be absent.
        Learn({name, frame}, name.starts_with("Rc5") ? "RC-5 address 0 command " : "");
        names.push_back(name);
    }
    std::vector<Press> presses;
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string& name = names[random_() % names.size()];
        presses.push_back({name, Jitter(frames[name], 10, random_)});
        expected.push_back(name);
    }
    ProgramRun exact = Replay(presses, {"--exact", "--debug-trace"});
    // Both runs write their trace under the same name, so this one is read before the second run
    // starts.
    std::string exactTrace = ReadWholeFile(folder_.Path() / "Zorvane_Debug.txt");
    ProgramRun withTwins = Replay(presses, {"--debug-trace"});
    std::string trace = ReadWholeFile(folder_.Path() / "Zorvane_Debug.txt");
    EXPECT_EQ(KeysWithoutEntry(withTwins.err), expected);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole texts.
    EXPECT_TRUE(withTwins.out + withTwins.err == exact.out + exact.err);
    EXPECT_TRUE(trace == exactTrace);
    EXPECT_EQ(trace.find("other toggle state"), std::string::npos);
}
