// Presses as a hand makes them, recognised on the thread that receives them (as in a fast
// replay): taps, held buttons, toggles and keys whose code begins another key's code.

#include "recognition/press_tracker.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "commands/command_table.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/main_window_host.h"
#include "core/press_listener.h"
#include "keys/key_library.h"
#include "keys/rc5_code.h"
#include "nec/nec_encoder.h"
#include "recognition/recognition_worker.h"
#include "settings/settings_in_force.h"
#include "support/recording_host.h"
#include "support/sony_frame.h"

using Durations = std::vector<std::uint32_t>;
using Names = std::vector<std::string>;

namespace {

// Frames, each after its silence in microseconds.
using Stream = std::vector<std::pair<std::uint32_t, Durations>>;

// A button held: the frame, then `repeats` more sends every `period` microseconds (the frame
// again, or the repeat frame).
Stream Held(const Durations& frame, int repeats, std::uint32_t period, const Durations& repeat,
            std::uint32_t silence = 500000) {
    auto length = [](const Durations& d) {
        std::uint32_t sum = 0;
        for (std::uint32_t x : d)
            sum += x;
        return sum;
    };
    Stream stream{{silence, frame}};
    std::uint32_t previous = length(frame);
    for (int r = 0; r < repeats; ++r) {
        stream.push_back({period - previous, repeat});
        previous = length(repeat);
    }
    return stream;
}

Stream operator+(Stream a, const Stream& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void Learn(const std::string& name, const Durations& durations, bool ticked = false) {
    std::unique_lock lock(g_libraryLock);
    CommandEntry entry;
    entry.commandInUse = 1;
    entry.entryName = name;
    entry.groupName = "G";
    entry.keyCodes = {65, 0, 0, 0, 0};
    entry.repeatDelayEnabled = ticked ? 1 : 0;
    StoreEntry(0, g_nKeyCount, entry);
    AppendKey(name, durations);
}

// Every duration through the recognition, then the end of the input: the keys that ran.
Names Play(HostFixture& host, const Stream& stream) {
    for (const auto& [silence, frame] : stream) {
        ProcessDuration(silence);
        for (std::uint32_t duration : frame)
            ProcessDuration(duration);
    }
    EndPresses();
    Names ran;
    for (const InfoTexts& info : host.mainWindow.Infos())
        ran.push_back(info.keyName);
    return ran;
}

const Durations kNec = NecFrame(0x20, 0x10);
const Durations kRepeat = NecRepeat();

}  // namespace

TEST(Presses, ATapRunsOnceAndAHeldButtonRepeatsAfterTheRepeatDelay) {
    const Durations rc5 = EncodeRc5({0, 12, false});
    const Durations sony = SonyFrame(0x95);
    const struct {
        const char* what;
        Durations key;
        bool ticked;
        Stream presses;
        std::size_t runs;
    } cases[] = {
        {"a NEC tap", kNec, false, Held(kNec, 0, 108000, kRepeat), 1},
        {"a NEC press with two repeats", kNec, false, Held(kNec, 2, 108000, kRepeat), 1},
        // 1.3 s: the frame and 11 repeats, the 6th to the 11th ending 500 ms after the frame.
        {"a NEC button held 1.3 s", kNec, false, Held(kNec, 11, 108000, kRepeat), 7},
        {"the same hold, ticked", kNec, true, Held(kNec, 11, 108000, kRepeat), 1},
        {"an RC-5 tap", rc5, false, Held(rc5, 0, 113778, rc5), 1},
        {"an RC-5 button held 1.3 s", rc5, false, Held(rc5, 11, 113778, rc5), 8},
        {"a Sony tap of three frames", sony, false, Held(sony, 2, 45000, sony), 1},
        {"a Sony button held 1.3 s", sony, false, Held(sony, 28, 45000, sony), 18},
        {"two NEC taps", kNec, false, Held(kNec, 0, 108000, kRepeat) + Held(kNec, 0, 0, {}), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostFixture host;
        Learn("Key", c.key, c.ticked);
        EXPECT_EQ(Play(host, c.presses), Names(c.runs, "Key"));
    }
}

TEST(Presses, ToggleFlipsAndNewFramesStartNewPresses) {
    const Durations pressed = EncodeRc5({0, 12, false}), again = EncodeRc5({0, 12, true});
    const struct {
        const char* what;
        Durations key;
        Stream presses;
        std::size_t runs;
    } cases[] = {
        // 150 ms from one start to the next: the silence would still continue the press.
        {"two RC-5 taps 150 ms apart", pressed, Held(pressed, 1, 150000, again), 2},
        {"the RC-5 frame repeated at its period", pressed, Held(pressed, 1, 113778, pressed), 1},
        {"a NEC frame after its repeat frame", kNec,
         Stream{{500000, kNec}, {40000, kRepeat}, {60000, kNec}}, 2},
        {"a repeat frame after a long silence", kNec,
         Stream{{500000, kNec}, {40000, kRepeat}, {400000, kRepeat}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostFixture host;
        Learn("Key", c.key);
        EXPECT_EQ(Play(host, c.presses), Names(c.runs, "Key"));
    }
}

// A key stored with the repeats it was learned with (by an earlier version, or imported with a
// minimum of repeats) answers from its first frame: a tap runs it, a hold repeats.
TEST(Presses, KeyStoredWithRepeatsAnswersATap) {
    HostFixture host;
    Durations stored = kNec;
    for (std::uint32_t silence : {40000u, 96000u, 96000u}) {
        stored.push_back(silence);
        stored.insert(stored.end(), kRepeat.begin(), kRepeat.end());
    }
    Learn("Stored", stored);
    EXPECT_EQ(g_keySampleCounts[0], stored.size());  // the stored durations stay as they are
    EXPECT_EQ(Play(host, Held(kNec, 0, 108000, kRepeat)), Names{"Stored"});
    EXPECT_EQ(Play(host, Held(kNec, 11, 108000, kRepeat)), Names(8, "Stored"));
}

// A key whose code is the beginning of another key's code is decided by the silence after it:
// each press runs its own key once, also at the end of the input.
TEST(Presses, ShorterCodeWaitsForTheSilenceAfterIt) {
    HostFixture host;
    const Durations longer = kNec;
    const Durations shorter(longer.begin(), longer.begin() + 35);
    Learn("Short", shorter);
    Learn("Long", longer);
    std::mt19937 random(5);
    Stream presses;
    Names expected;
    for (int i = 0; i < 40; ++i) {
        const bool isLong = random() % 2 == 0;
        presses.push_back({300000, Jitter(isLong ? longer : shorter, 10, random)});
        expected.push_back(isLong ? "Long" : "Short");
    }
    EXPECT_EQ(Play(host, presses), expected);
    EXPECT_EQ(Play(host, Stream{{300000, shorter}}).back(), "Short");  // the input ends after it
}

TEST(Presses, BurstsThatMatchNoKeyAreTold) {
    HostFixture host;
    Learn("Key", kNec);
    const Durations other = NecFrame(0x20, 0x11);
    Play(host, Stream{{500000, {900, 450, 900}}, {40000, {900}}, {300000, kNec}, {500000, other}});
    const std::uint32_t length = std::accumulate(other.begin(), other.end(), 0u);
    EXPECT_EQ(host.mainWindow.UnmatchedBursts(),
              (Names{"5 durations, 43150 us", "67 durations, " + std::to_string(length) + " us"}));
}

namespace {

// Every recognised frame the press listener is told of: "NAME REPEAT".
class FrameLog : public PressListener {
  public:
    explicit FrameLog(HostFixture&) {
        Host host = GetHost();
        host.presses = this;
        SetHost(host);
    }
    void FrameRecognised(const RecognisedFrame& frame) override {
        frames.push_back(frame.keyName + " " + std::to_string(frame.repeat));
    }
    Names frames;
};

Names Counted(const std::string& key, unsigned frames) {
    Names counted;
    for (unsigned i = 0; i < frames; ++i)
        counted.push_back(key + " " + std::to_string(i));
    return counted;
}

}  // namespace

// The listener hears each frame of a press with its count, whether or not the entry runs: held
// with the repeat delay ticked, without an entry in the active group, while the repeat delay of
// another press lasts, and for a key decided by the silence after it.
TEST(Presses, EveryFrameOfAPressIsToldWithItsCount) {
    const Durations shorter(kNec.begin(), kNec.begin() + 35);
    const struct {
        const char* what;
        bool ticked;
        bool withEntry;
        Stream presses;
        Names frames;
    } cases[] = {
        {"a tap", false, true, Held(kNec, 0, 108000, kRepeat), Counted("Key", 1)},
        {"held 1.3 s", false, true, Held(kNec, 11, 108000, kRepeat), Counted("Key", 12)},
        {"held, ticked", true, true, Held(kNec, 11, 108000, kRepeat), Counted("Key", 12)},
        {"held, no entry", false, false, Held(kNec, 5, 108000, kRepeat), Counted("Key", 6)},
        {"two taps, ticked", true, true,
         Held(kNec, 0, 108000, kRepeat) + Held(kNec, 1, 108000, kRepeat),
         Names{"Key 0", "Key 0", "Key 1"}},
        {"the shorter key", false, true, Stream{{300000, shorter}, {300000, kNec}},
         Names{"Short 0", "Key 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HostFixture host;
        FrameLog log(host);
        Learn("Key", kNec, c.ticked);
        {
            std::unique_lock lock(g_libraryLock);
            AppendKey("Short", shorter);
            if (!c.withEntry)
                StoreEntry(0, 0, CommandEntry{});
        }
        Play(host, c.presses);
        EXPECT_EQ(log.frames, c.frames);
    }
}

// Without the press model every recognition is a press of its own.
TEST(Presses, WithoutThePressModelEachRecognitionIsAPress) {
    HostFixture host;
    FrameLog log(host);
    g_bPresses = 0;
    Learn("Key", kNec, true);
    Play(host, Held(kNec, 0, 108000, kRepeat) + Held(kNec, 0, 108000, kRepeat));
    g_bPresses = 1;
    EXPECT_EQ(log.frames, (Names{"Key 0", "Key 0"}));
}

// A group action runs once per press: held, it would run through the groups.
TEST(Presses, AHeldGroupActionSelectsOnce) {
    HostFixture host;
    {
        std::unique_lock lock(g_libraryLock);
        AppendKey("Key", kNec);
        for (int group = 0; group < 3; ++group) {
            CommandEntry entry;
            entry.commandInUse = 1;
            entry.entryName = "Next";
            entry.groupName = "G" + std::to_string(group);
            entry.groupAction.kind = GroupAction::Kind::Next;
            StoreEntry(group, 0, entry);
        }
    }
    EXPECT_EQ(Play(host, Held(kNec, 11, 108000, kRepeat)), Names{"Key"});
    EXPECT_EQ(g_nActiveGroup.load(), 1);
    EXPECT_EQ(Play(host, Held(kNec, 0, 108000, kRepeat)), (Names{"Key", "Key"}));
    EXPECT_EQ(g_nActiveGroup.load(), 2);
}
