#include "recognition/recognition_worker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "capture/recognition_thread.h"
#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "core/debug_trace.h"
#include "core/library_lock.h"
#include "core/main_window_host.h"
#include "keys/key_library.h"
#include "settings/settings_in_force.h"
#include "support/eventually.h"
#include "support/recording_host.h"

using Durations = std::vector<std::uint32_t>;

namespace {

// Runs the recognition worker on its own thread and feeds it durations the way capture does.
class RecognitionTest : public testing::Test {
  protected:
    // The thread starts in the constructor body, when host and the starting count are already
    // initialised, so the worker finds its host in place and start_ is read before it can process
    // anything.
    RecognitionTest() { worker_ = std::thread(RecognitionThreadProc); }
    ~RecognitionTest() override {
        // The flag is cleared before the event is set, so the worker sees it when it wakes;
        // without the event it could sleep on and join would hang. Joining here also ends the
        // thread before host is destroyed.
        g_bCaptureRunning = 0;
        g_evEdgeData.Set();
        worker_.join();
    }

    // Each list is one wake-up of the worker.
    void Feed(std::initializer_list<Durations> wakeUps) {
        for (const Durations& durations : wakeUps) {
            {
                // The queue is locked just for the append and released before the event is set, so
                // a woken worker does not have to wait for this thread.
                std::lock_guard lock(g_csRecog);
                g_recogQueue.insert(g_recogQueue.end(), durations.begin(), durations.end());
            }
            fed_ += durations.size();
            g_evEdgeData.Set();
        }
        // The target covers every duration fed since the fixture started, so several Feed calls in
        // one test add up correctly.
        WaitUntilProcessed(start_ + fed_);
    }

    // Fills the slot at g_nKeyCount, the index the new key is about to get, and so has to do it
    // before AppendKey. One lock spans both steps, so the worker cannot meet the key without its
    // slot.
    void Learn(const std::string& name, const Durations& durations, CommandEntry entry) {
        std::unique_lock lock(g_libraryLock);
        entry.commandInUse = 1;
        entry.entryName = name + " entry";
        entry.groupName = "TV";
        g_commandTable[0][g_nKeyCount] = entry;
        AppendKey(name, durations);
    }

    HostFixture host;

  private:
    // The worker's count is not assumed to start at zero; it is taken as a base that fed_ is added
    // to.
    std::uint64_t start_ = ProcessedDurationCount();
    std::uint64_t fed_ = 0;
    std::thread worker_;
};

// Builds a command of up to two key codes; zeros fill the rest of the five places and press
// nothing, as the log of a single-key command shows.
CommandEntry Keys(std::uint32_t a, std::uint32_t b = 0) {
    CommandEntry entry;
    entry.keyCodes = {a, b, 0, 0, 0};
    entry.commandText = "keys";
    return entry;
}

}  // namespace

TEST_F(RecognitionTest, PressSplitOverWakeUpsIsRecognisedLikeOne) {
    Learn("Play", {900, 450, 900}, Keys(179));
    Feed({{200000}, {900}, {450}, {900}});
    Feed({{200000, 900, 450, 900}});
    ASSERT_EQ(host.mainWindow.Infos().size(), 2u);
    EXPECT_EQ(host.actions.Log(), (std::vector<std::string>{"key 179 down", "key 179 up",
                                                            "key 179 down", "key 179 up"}));
    EXPECT_EQ(g_recogWindow.Size(), 0u);
    EXPECT_EQ(host.mainWindow.ColourFlags(), (std::vector<int>{0, 1}));
}

TEST_F(RecognitionTest, RepeatDelaySwallowsKeysAndTheirDurations) {
    CommandEntry entry = Keys(13);
    entry.repeatDelayEnabled = 1;
    Learn("Ok", {500, 500}, entry);
    g_nRepeatDelay = 750;
    Feed({{500, 500}});
    EXPECT_EQ(g_bRepeatDelayActive, 1);
    EXPECT_EQ(host.mainWindow.TimerStarts(), std::vector<int>{750});
    Feed({{200000, 500, 500}, {500}});  // another press
    EXPECT_EQ(host.mainWindow.Infos().size(), 1u);
    EXPECT_EQ(g_recogWindow.Size(), 1u);  // the swallowed key's durations were dropped
    g_bRepeatDelayActive = 0;             // the timer fired
    Feed({{200000, 500, 500}});
    EXPECT_EQ(host.mainWindow.Infos().size(), 2u);
}

// One duration more than the window holds, the last one marked 778: finding it at the back shows
// that room was made at the front.
TEST_F(RecognitionTest, WindowKeepsTheNewest5000Durations) {
    Learn("Never", {1}, Keys(65));
    Durations many(5001, 777);
    many[5000] = 778;
    Feed({many});
    ASSERT_EQ(g_recogWindow.Size(), 5000u);
    EXPECT_EQ(g_recogWindow.Durations().back(), 778u);
    EXPECT_TRUE(host.mainWindow.Infos().empty());
}

// The four durations double each time, so at the default 35 % none fits a neighbour: 1000 against
// a learned 2000 is 50 % off.
TEST_F(RecognitionTest, InfoTextsForEachKindOfSlot) {
    CommandEntry classAndTitle = Keys(65);
    classAndTitle.actionKind = SpecificWindow;
    classAndTitle.targetClass = "mpv";
    classAndTitle.targetTitle = "Movie";
    classAndTitle.matchByClass = 1;
    classAndTitle.matchByTitle = 1;
    // The copies keep both target texts, so the two flags alone decide which of them the info text
    // shows.
    CommandEntry onlyClass = classAndTitle;
    onlyClass.matchByTitle = 0;
    CommandEntry onlyTitle = classAndTitle;
    onlyTitle.matchByClass = 0;
    CommandEntry launch;
    launch.actionKind = LaunchApplication;
    launch.applicationPath = "/usr/bin/true";
    host.actions.windows[{"mpv", "Movie"}] = 7;
    Learn("A", {1000}, classAndTitle);
    Learn("B", {2000}, onlyClass);
    Learn("C", {4000}, onlyTitle);
    Learn("D", {8000}, launch);
    Feed({{1000}, {2000}, {4000}, {8000}});
    std::vector<InfoTexts> infos = host.mainWindow.Infos();
    ASSERT_EQ(infos.size(), 4u);
    EXPECT_EQ(infos[0].window, "Movie + mpv");
    EXPECT_EQ(infos[1].window, "mpv");
    EXPECT_EQ(infos[2].window, "Movie");
    EXPECT_EQ(infos[3].window, "Launch");
    EXPECT_EQ(infos[0].entryName, "A entry");
    EXPECT_EQ(infos[0].groupName, "TV");
    EXPECT_EQ(infos[0].command, "keys");
    EXPECT_EQ(host.actions.Log().back(), "open /usr/bin/true");
}

TEST_F(RecognitionTest, PortOnlySlotWritesItsByte) {
    g_settingsPage.m_bParallelPortAccess = 1;
    {
        std::unique_lock lock(g_libraryLock);
        AppendKey("Lamp", Durations{250});
        g_commandTable[0][0].groupName = "Lights";
        g_commandTable[0][0].portInUse = 1;
        g_commandTable[0][0].portData = 0x1F;
        g_commandTable[0][0].repeatDelayEnabled = 1;
    }
    Feed({{250}});
    std::vector<InfoTexts> infos = host.mainWindow.Infos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].keyName, "Lamp");
    EXPECT_EQ(infos[0].portData, "0x1F");
    EXPECT_EQ(infos[0].groupName, "Lights");
    EXPECT_EQ(infos[0].entryName, "");
    EXPECT_EQ(infos[0].window, "");
    std::vector<std::string> log = host.actions.Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "port write 888 31"), log.end());
    EXPECT_EQ(g_bRepeatDelayActive, 1);  // applies although the slot has no command
}

// The window shows the key's name only; the host is told which group lacks the entry.
TEST_F(RecognitionTest, KeyWithoutAnEntryInTheActiveGroupShowsItsNameOnly) {
    Learn("Play", {900, 450}, Keys(179));  // in group TV, row 0
    {
        std::unique_lock lock(g_libraryLock);
        AppendKey("Stop", Durations{300});
        g_commandTable[1][0] = g_commandTable[0][0];
        g_commandTable[1][0].groupName = "Radio";
    }
    const struct {
        int activeGroup;
        std::string expected;
    } cases[] = {
        {0, "Stop in TV"}, {1, "Stop in Radio"}, {2, "Stop in "},  // no such group
    };
    for (const auto& c : cases) {
        g_nActiveGroup = c.activeGroup;
        Feed({{200000, 300}});
        EXPECT_EQ(host.mainWindow.KeysWithoutEntry().back(), c.expected);
        InfoTexts info = host.mainWindow.Infos().back();
        EXPECT_EQ(info.keyName, "Stop");
        EXPECT_EQ(info.groupName + info.entryName + info.command + info.portData + info.window, "");
    }
    EXPECT_TRUE(host.actions.Log().empty());
    g_nActiveGroup = 0;
}

// The hundred filler keys take indexes 0 to 99, which puts K100 at index 100, past the last slot.
// Their duration of 1 fits neither 7 nor 4242. The emptied window shows that K100 was recognised
// although nothing ran.
TEST_F(RecognitionTest, KeyWithoutASlotRunsNothing) {
    {
        std::unique_lock lock(g_libraryLock);
        for (int k = 0; k < 100; ++k)
            AppendKey("K" + std::to_string(k), Durations{1});
        AppendKey("K100", Durations{4242});
    }
    Feed({{7, 4242}});
    EXPECT_TRUE(host.mainWindow.Infos().empty());
    EXPECT_EQ(g_recogWindow.Size(), 0u);
}

// 300 against the learned 600 is 50 % off, hence the X and the dump. With 600 added, the
// comparison moves to sample point 1 and is 0 % off, so the key is reported.
TEST_F(RecognitionTest, DebugTraceOfAShortSession) {
    std::string path = testing::TempDir() + "session_trace.txt";
    ASSERT_TRUE(g_debugFile.Open(path));
    g_bDebugMode = 1;
    Learn("Vol", {600}, Keys(175));
    Feed({{300}, {600}});
    // Closing comes before reading so that all of the trace is in the file.
    g_debugFile.Close();
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::string s14(14, ' '), s13(13, ' '), s6(6, ' ');
    EXPECT_EQ(text.str(),
              "*** Checking for key = Vol ****\r\n"
              "count = 0, key_point = 0 , sample_point = 0" +
                  s6 + "600" + s14 + "300" + s14 + "50" + s13 +
                  " X \r\ndump =  300   \r\n"
                  "*** Checking for key = Vol ****\r\n"
                  "count = 0, key_point = 0 , sample_point = 1" +
                  s6 + "600" + s14 + "600" + s14 + "0" + s13 +
                  "\r\n"
                  "############## NEW KEY ############# \r\n");
}

// On the worker's own thread the silence after a frame is waited for on the clock: a key whose
// code begins another's runs once the line stays quiet, and a burst that matched no key is told.
TEST_F(RecognitionTest, QuietLineDecidesWithoutAnotherEdge) {
    const Durations shorter = {9000, 4500, 560, 560, 560},
                    longer = {9000, 4500, 560, 560, 560, 1690, 560};
    Learn("Short", shorter, Keys(65));
    Learn("Long", longer, Keys(66));
    Feed({{200000}, shorter});
    EXPECT_TRUE(Eventually([&] { return host.mainWindow.Infos().size() == 1; }));
    EXPECT_EQ(host.mainWindow.Infos()[0].keyName, "Short");
    Feed({{200000, 900, 450, 900}});
    EXPECT_TRUE(Eventually([&] { return host.mainWindow.UnmatchedBursts().size() == 1; }));
    EXPECT_EQ(host.mainWindow.UnmatchedBursts()[0], "3 durations, 2250 us");
}
