// zorvane-cli with presses as people make them: keys learned from a button held a moment or
// pressed twice, taps and held buttons replayed in another run. The remotes' presses are made by
// LIRC's irsimsend, which sends a button held for N sends as the remote does.

#include <gtest/gtest.h>

#include <random>

#include "nec/nec_encoder.h"
#include "support/lirc_remotes.h"
#include "support/press_recording.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using Durations = std::vector<std::uint32_t>;
using Names = std::vector<std::string>;

namespace {

std::string NecStyleRemote(const std::string& timing) {
    return "begin remote\n  name remote\n  bits 16\n  eps 30\n  aeps 100\n" + timing +
           "  begin codes\n    KEY_A 0x10EF\n    KEY_B 0x906F\n    KEY_C 0x50AF\n  end codes\n"
           "end remote\n";
}

const struct {
    const char* what;
    std::string config;
} kRemotes[] = {
    {"NEC: repeat frames of a leader, half its space and a pulse",
     NecStyleRemote("  flags SPACE_ENC|CONST_LENGTH\n  header 9000 4500\n  one 563 1687\n"
                    "  zero 563 562\n  ptrail 563\n  repeat 9000 2250\n  pre_data_bits 16\n"
                    "  pre_data 0x20DF\n  gap 108000\n")},
    {"repeat frames of a lone pulse",
     NecStyleRemote("  flags SPACE_ENC|CONST_LENGTH\n  header 9000 4500\n  one 563 1687\n"
                    "  zero 563 562\n  repeat 9000 2250\n  pre_data_bits 16\n"
                    "  pre_data 0x8322\n  gap 108000\n")},
    {"repeat frames of their own shape, 13 ms after the frame",
     NecStyleRemote("  flags SPACE_ENC\n  header 4500 4500\n  one 562 1682\n  zero 562 562\n"
                    "  ptrail 562\n  repeat 2500 2500\n  pre_data_bits 8\n  pre_data 0xF0\n"
                    "  gap 12937\n  repeat_gap 102937\n")},
    {"Sony: the frame again every 45 ms",
     NecStyleRemote("  flags SPACE_ENC|CONST_LENGTH\n  header 2400 600\n  one 1200 600\n"
                    "  zero 600 600\n  post_data_bits 5\n  post_data 0x1\n  gap 45000\n")},
    {"the frame again after 189 ms",
     NecStyleRemote("  flags SPACE_ENC\n  header 9000 4500\n  one 563 1687\n  zero 563 562\n"
                    "  ptrail 563\n  pre_data_bits 16\n  pre_data 0x20DF\n  gap 189264\n")},
};

class PressesTest : public testing::Test {
  protected:
    ProgramRun Cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ZORVANE_CLI);
        return RunProgram(arguments, folder_.Path());
    }
    // What irsimsend sends for the key held for `sends` sends, jittered.
    Durations Send(const std::string& config, const std::string& key, int sends) {
        auto [durations, exitCode] = SendKeyWithIrsimsend(lirc_.Path(), config, key, sends);
        EXPECT_EQ(exitCode, 0);
        return Jitter(durations, 10, random_);
    }
    ProgramRun Learn(const std::string& name, const Durations& burst) {
        folder_.Write("learn.rec", Recording({{name, burst}}));
        return Cli({"learn", name, "--replay", "learn.rec", "--fast"});
    }
    void AddEntry(const std::string& key, bool ticked = false) {
        std::vector<std::string> add = {"entry", "add", "G", "E" + key, key, "--keys", "A"};
        if (ticked)
            add.push_back("--repeat-delay");
        ASSERT_EQ(Cli(add).exitCode, 0);
    }
    Names Run(const std::vector<Press>& presses) {
        folder_.Write("presses.rec", Recording(presses));
        ProgramRun run = Cli({"run", "--replay", "presses.rec", "--fast", "--dry-run"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return RecognisedKeys(run.out);
    }

    TempFolder folder_;
    TempFolder lirc_;
    std::mt19937 random_{31};
};

}  // namespace

// However the button was pressed while it was learned, the key is the frame one tap sends.
TEST_F(PressesTest, LearningKeepsWhatOneTapSends) {
    const Durations frame = NecFrame(0x20, 0x32), repeat = NecRepeat();
    auto held = [&](int repeats) {
        Durations burst = frame;
        for (int r = 0; r < repeats; ++r) {
            burst.push_back(r == 0 ? 40000 : 96200);
            burst.insert(burst.end(), repeat.begin(), repeat.end());
        }
        return burst;
    };
    Durations twice = frame;
    twice.push_back(350000);
    twice.insert(twice.end(), frame.begin(), frame.end());
    const struct {
        const char* what;
        Durations burst;
    } cases[] = {{"a tap", held(0)},
                 {"one repeat frame", held(1)},
                 {"five repeat frames", held(5)},
                 {"two presses", twice}};
    std::string firstKeyFile;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* file : {"Remote.dat", "Zorvane.bin", "Zorvane.presses"})
            fs::remove(folder_.Path() / file);
        ProgramRun learned = Learn("Held", c.burst);
        ASSERT_EQ(learned.exitCode, 0) << learned.err;
        EXPECT_EQ(learned.out, "learned key 0 \"Held\" with 67 durations\n");
        const std::string keyFile = ReadWholeFile(folder_.Path() / "Remote.dat");
        if (firstKeyFile.empty())
            firstKeyFile = keyFile;
        EXPECT_EQ(keyFile, firstKeyFile);
        AddEntry("Held");
        EXPECT_EQ(Run({{"Held", frame}}), Names{"Held"});
    }
}

// Each key learned from a press held for two or three sends; in a later run a tap runs its entry
// once, a button held for 1.3 s runs it at the press and again once the press lasted the repeat
// delay, and with the repeat delay ticked runs it once.
TEST_F(PressesTest, TapsRunOnceAndHeldButtonsRepeatInALaterRun) {
    for (const auto& remote : kRemotes) {
        SCOPED_TRACE(remote.what);
        for (const char* file : {"Remote.dat", "Zorvane.bin", "Zorvane.presses"})
            fs::remove(folder_.Path() / file);
        for (const char* key : {"KEY_A", "KEY_B", "KEY_C"}) {
            ProgramRun learned = Learn(key, Send(remote.config, key, key[4] == 'B' ? 2 : 3));
            ASSERT_EQ(learned.exitCode, 0) << learned.err;
            AddEntry(key, key[4] == 'C');
        }
        // How each button repeats is kept beside the keys, which keep one frame.
        EXPECT_TRUE(fs::exists(folder_.Path() / "Zorvane.presses"));
        // Sends of the hold: as many as 1.3 s of the remote's period take.
        const Durations two = Send(remote.config, "KEY_A", 2);
        const std::size_t frame = Send(remote.config, "KEY_A", 1).size();
        std::uint64_t period = 0;
        for (std::size_t i = 0; i <= frame; ++i)
            period += two[i];
        const int sends = static_cast<int>(1300000 / period);

        const Names tapped = Run({{"KEY_A", Send(remote.config, "KEY_A", 1)},
                                  {"KEY_B", Send(remote.config, "KEY_B", 1)},
                                  {"KEY_C", Send(remote.config, "KEY_C", 1)}});
        EXPECT_EQ(tapped, (Names{"KEY_A", "KEY_B", "KEY_C"}));
        const Names held = Run({{"KEY_A", Send(remote.config, "KEY_A", sends)}});
        EXPECT_GE(held.size(), 2u);
        EXPECT_EQ(held, Names(held.size(), "KEY_A"));
        EXPECT_EQ(Run({{"KEY_C", Send(remote.config, "KEY_C", sends)}}), Names{"KEY_C"});
    }
}

// A remote whose codes are the beginnings of other codes, as some cable-box remotes send them:
// each press runs its own key, the shorter ones once the silence after them has come.
TEST_F(PressesTest, CodesThatBeginOtherCodes) {
    std::vector<Durations> codes;
    const Durations full = NecFrame(0x20, 0x5A);
    codes.push_back(full);
    codes.emplace_back(full.begin(), full.begin() + 35);
    codes.emplace_back(full.begin(), full.begin() + 51);
    codes.push_back(NecFrame(0x20, 0x5B));
    std::string config =
        "begin remote\n  name box\n  flags RAW_CODES\n  eps 30\n  aeps 100\n"
        "  gap 100000\n  begin raw_codes\n";
    for (std::size_t k = 0; k < codes.size(); ++k) {
        config += "    name K" + std::to_string(k) + "\n";
        for (std::uint32_t duration : codes[k])
            config += " " + std::to_string(duration);
        config += "\n";
    }
    config += "  end raw_codes\nend remote\n";
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const std::string key = "K" + std::to_string(k);
        ProgramRun learned = Learn(key, Send(config, key, 1));
        ASSERT_EQ(learned.exitCode, 0) << learned.err;
        EXPECT_EQ(learned.err, "");  // no look-alike: the silence after a code tells it apart
        AddEntry(key);
    }
    std::vector<Press> presses;
    Names sent;
    for (int i = 0; i < 40; ++i) {
        const std::string key = "K" + std::to_string(random_() % codes.size());
        presses.push_back({key, Send(config, key, 1)});
        sent.push_back(key);
    }
    EXPECT_EQ(Run(presses), sent);
}
