#include "capture/edge_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "capture/learning.h"
#include "capture/recognition_thread.h"
#include "core/host.h"
#include "core/message_host.h"
#include "core/recognition_window.h"
#include "recognition/recognition_worker.h"
#include "support/scripted_source.h"

namespace {

// Copies the queue under its lock, so the test can compare a stable snapshot while the capture
// thread is still running.
std::vector<std::uint32_t> RecognitionQueue() {
    std::lock_guard lock(g_csRecog);
    return {g_recogQueue.begin(), g_recogQueue.end()};
}

std::vector<std::uint32_t> LearnQueue() {
    std::lock_guard lock(g_csLearn);
    return {g_learnQueue.begin(), g_learnQueue.end()};
}

// Refuses every port by returning null, and keeps the name it was asked for.
class NullOpener : public ReceiverOpener {
  public:
    std::unique_ptr<EdgeSource> OpenPort(const std::string& name, std::uint32_t) override {
        asked = name;
        return nullptr;
    }
    std::string asked;
};

class CaptureTest : public testing::Test {
  protected:
    // Runs before the host member is destroyed, so the capture thread is stopped while the clock
    // and message sink it uses still exist. It also cleans up after a failed ASSERT.
    ~CaptureTest() override {
        StopCapture();
        CloseCapturePort();
    }
    // Gives the source away to capture and returns a borrowed pointer for pushing edges. Tests use
    // it even after the thread has ended, but not after the port is closed.
    ScriptedSource* Start(bool startSucceeds = true) {
        auto source = std::make_unique<ScriptedSource>(&host.clock, startSucceeds);
        ScriptedSource* raw = source.get();
        // With no worker started nothing takes durations out of the recognition queue, so tests
        // can examine all that was put in.
        StartCapture(std::move(source), Recognition::NotStarted);
        return raw;
    }
    HostFixture host;
};

}  // namespace

TEST_F(CaptureTest, FirstChangeIsNotQueuedSecondGivesOneDuration) {
    ScriptedSource* source = Start();
    source->PushClockEdge(5000);
    ASSERT_TRUE(Eventually([] { return g_nEdgeCount == 1; }));
    EXPECT_TRUE(RecognitionQueue().empty());
    source->PushClockEdge(5560);
    ASSERT_TRUE(Eventually([] { return g_nEdgeCount == 2; }));
    EXPECT_EQ(RecognitionQueue(), std::vector<std::uint32_t>{560});
    EXPECT_EQ(host.mainWindow.blinkCount, 1);  // the indicator stays active while it blinks
}

TEST_F(CaptureTest, DurationAcrossTheTimestampWrap) {
    ScriptedSource* source = Start();
    source->PushClockEdge(4294967290);
    // The clock passes 2^32 between the edges: 6 counts up to the wrap and 10 after it make 16,
    // which is what unsigned 32-bit subtraction of 4294967290 from 10 gives.
    source->PushClockEdge(4294967296 + 10);
    ASSERT_TRUE(Eventually([] { return g_nEdgeCount == 2; }));
    EXPECT_EQ(RecognitionQueue(), std::vector<std::uint32_t>{16});
}

TEST_F(CaptureTest, CounterUnitsFollowTheFrequency) {
    // The ratio of 2.5 counts is cut to a whole 2, so 5000 counts read as 2500 and not as 2000.
    host.clock.frequency = 2500000;  // two counts per unit
    host.clock.counter = 5000;
    EXPECT_EQ(ReadMicroseconds(), 2500u);
    host.clock.frequency = 32768;  // slower than 1 MHz: one tick per unit
    EXPECT_EQ(ReadMicroseconds(), 5000u);
}

// While a key is learned, its presses go to the learning only: nothing is recognised, so no
// command runs (a learned button typed into the Key Name box before).
TEST_F(CaptureTest, LearningGetsEveryChangeTheFirstIncludedAndRecognitionNone) {
    // Set before the start, so that even the first change finds learning switched on.
    g_bLearning = 1;
    ScriptedSource* source = Start();
    for (std::uint32_t elapsed : {90000u, 9000u, 4500u})
        source->PushElapsed(elapsed);
    ASSERT_TRUE(Eventually([] { return g_nEdgeCount == 3; }));
    EXPECT_EQ(LearnQueue(), (std::vector<std::uint32_t>{90000, 9000, 4500}));
    EXPECT_TRUE(RecognitionQueue().empty());
    // Switched off only after all three changes are counted; one still pending would otherwise go
    // to recognition. The 560 that follows is queued at once because it is no longer the first
    // change.
    g_bLearning = 0;
    source->PushElapsed(560);
    ASSERT_TRUE(Eventually([] { return g_nEdgeCount == 4; }));
    EXPECT_EQ(RecognitionQueue(), (std::vector<std::uint32_t>{560}));
}

// Learning keeps no more durations than recognition compares; the count goes on.
TEST_F(CaptureTest, LearningKeepsTheRecognitionWindowsWorth) {
    g_bLearning = 1;
    ScriptedSource* source = Start();
    for (int i = 0; i < 6001; ++i)
        source->PushElapsed(500);
    ASSERT_TRUE(Eventually([] { return g_nEdgeCount == 6001; }));
    // One more than the capacity, because the first entry is the silence before the press, which
    // adding a key drops.
    EXPECT_EQ(LearnQueue().size(), RecognitionWindow::kCapacity + 1);
}

TEST_F(CaptureTest, ChangeAfterAGapIsNotQueuedForRecognition) {
    ScriptedSource* source = Start();
    source->PushElapsed(100);
    source->PushElapsed(200);
    // The flag marks a gap before this change, so its 300 measures nothing usable. The 100 is
    // missing too, as the first change, yet all four are counted.
    source->PushElapsed(300, true);
    source->PushElapsed(400);
    ASSERT_TRUE(Eventually([] { return g_nEdgeCount == 4; }));
    EXPECT_EQ(RecognitionQueue(), (std::vector<std::uint32_t>{200, 400}));
}

TEST_F(CaptureTest, FailedWaitIsReportedOnceAndEndsCapture) {
    ScriptedSource* source = Start();
    source->PushKind(Edge::Kind::Failed);
    ASSERT_TRUE(WaitForCaptureThreadEnd(std::chrono::seconds(5)));
    EXPECT_EQ(host.messages.Texts(), std::vector<std::string>{"Unable to read port COM1"});
    // One wait only: the failure is not retried.
    EXPECT_EQ(source->Waits(), 1);
    EXPECT_TRUE(CaptureFailed());
}

TEST_F(CaptureTest, RestartedCaptureStartsWithAFirstChangeAgain) {
    ScriptedSource* first = Start();
    first->PushClockEdge(1000);
    first->PushClockEdge(1500);
    ASSERT_TRUE(Eventually([] { return g_nEdgeCount == 2; }));
    first->PushKind(Edge::Kind::End);
    ASSERT_TRUE(WaitForCaptureThreadEnd(std::chrono::seconds(5)));
    EXPECT_FALSE(CaptureFailed());

    // The edge count begins again with the new capture, while the queue still holds the 500 from
    // the first run.
    ScriptedSource* second = Start();
    // If the last edge time survived the restart, 90000 - 1500 = 88500 would appear in the queue.
    second->PushClockEdge(90000);  // long after the first run: measures nothing
    second->PushClockEdge(90700);
    ASSERT_TRUE(Eventually([] { return g_nEdgeCount == 2; }));
    EXPECT_EQ(RecognitionQueue(), (std::vector<std::uint32_t>{500, 700}));
}

TEST_F(CaptureTest, LineThatCannotBeWatchedEndsCapture) {
    Start(false);
    ASSERT_TRUE(WaitForCaptureThreadEnd(std::chrono::seconds(5)));
    EXPECT_EQ(host.messages.Texts(), std::vector<std::string>{"Unable to set mask"});
    EXPECT_TRUE(CaptureFailed());
}

TEST_F(CaptureTest, StopEndsASilentCaptureAndWakesTheWorker) {
    auto source = std::make_unique<ScriptedSource>(&host.clock);
    ScriptedSource* raw = source.get();
    StartCapture(std::move(source), Recognition::Worker);
    // Makes sure the capture thread is already inside its wait, so the stop has to wake it.
    ASSERT_TRUE(Eventually([&] { return raw->Waits() == 1; }));
    StopCapture();  // joins both threads: returning at all is the check
    EXPECT_TRUE(CaptureThreadEnded());
    EXPECT_EQ(g_bCaptureRunning, 0);
}

// A replay that paces itself with the worker waits inside its receiver; stopping must end that
// wait even when the worker will never take another duration.
TEST_F(CaptureTest, StopEndsAReceiverWaitingForTheWorker) {
    class PacedSource : public ScriptedSource {
      public:
        using ScriptedSource::ScriptedSource;
        Edge WaitForEdge() override {
            waiting = true;
            WaitUntilProcessed(ProcessedDurationCount() + 1);
            return ScriptedSource::WaitForEdge();
        }
        std::atomic<bool> waiting{false};
    };
    auto source = std::make_unique<PacedSource>(&host.clock);
    PacedSource* paced = source.get();
    StartCapture(std::move(source), Recognition::NotStarted);
    ASSERT_TRUE(Eventually([&] { return paced->waiting.load(); }));
    StopCapture();
    EXPECT_TRUE(CaptureThreadEnded());
}

TEST_F(CaptureTest, StoppingAtRandomMomentsNeverHangs) {
    // The fixed seed repeats the same pauses, from 0 to 1999 microseconds, though thread
    // scheduling still varies the moment the stop arrives.
    std::mt19937 random(3);
    for (int round = 0; round < 30; ++round) {
        ScriptedSource* source = Start();
        for (int i = 0; i < 5; ++i)
            source->PushElapsed(500);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
        StopCapture();
        // The fixture's destructor cleans up once, so the rounds must close the port themselves
        // before the next start.
        CloseCapturePort();
    }
}

TEST(OpenCapturePort, PortThatCannotBeOpenedStartsNothing) {
    HostFixture host;
    NullOpener opener;
    // Copying the current host keeps everything HostFixture installed and replaces just the
    // receivers.
    Host withOpener = GetHost();
    withOpener.receivers = &opener;
    SetHost(withOpener);
    OpenCapturePort("COM3");
    EXPECT_EQ(opener.asked, "COM3");
    EXPECT_EQ(host.messages.Texts(), std::vector<std::string>{"Unable to open port COM3"});
    EXPECT_TRUE(CaptureThreadEnded());
    EXPECT_EQ(g_hCommPort, nullptr);
}
