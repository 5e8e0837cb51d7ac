/*
 * Plays back recordings written as pulse, space and timeout lines, and checks the edges they give,
 * the recording times passed to the clock hook and the way playback ends. The text reaches the
 * source through a temporary file, a pipe, a FIFO or standard input. A test then takes edges one
 * at a time, on another thread, until a kind other than Change comes: End, Failed or Released. An
 * edge carries the duration of its own line, while the hook gets the sum of the durations so far.
 * Fast playback is checked for its values, real-time playback also for when the edges come.
 */
#include "capture/recording_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <vector>

#include "platform/linux/receivers/recording_input.h"
#include "receiver_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// The stream is a temporary that is destroyed at the end of its statement, so the text is written
// out and the file closed before the path is returned. The caller removes the file.
std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The hook's calls, read by the test thread after the capture-side wait returned.
struct HookCalls {
    // The returned function keeps a pointer to this object, so the object must stay in place and
    // outlive the source. The tests declare it before the source, which is therefore destroyed
    // first.
    RecordingSource::ClockHook Hook() {
        return [this](std::uint64_t time) {
            std::lock_guard lock(mutex);
            times.push_back(time);
        };
    }
    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    std::vector<std::uint64_t> Times() {
        std::lock_guard lock(mutex);
        return times;
    }
    std::mutex mutex;
    std::vector<std::uint64_t> times;
};

// Waits until the source gives no more edges; returns the edges' times and the final kind.
std::vector<std::uint32_t> Drain(EdgeSource& source, Edge::Kind& last) {
    std::vector<std::uint32_t> elapsed;
    for (;;) {
        const auto edge = WaitBounded(source);
        // A wait that gave nothing within the bound counts as Released. The loop then ends, and a
        // caller that expects End or Failed reports the fault.
        last = edge ? edge->kind : Edge::Kind::Released;
        if (last != Edge::Kind::Change) {
            return elapsed;
        }
        // A change without a duration is listed as the largest 32-bit value, which no expected
        // list here contains, so it shows up as a mismatch instead of being dropped.
        elapsed.push_back(edge->elapsed.value_or(0xFFFFFFFF));
    }
}

// Both line ends, an empty line, a line of spaces and a last line without a line end are read. The
// timeout must add nothing to the clock either: the last time is 113500 + 560 = 114060, without
// the 125000.
TEST(RecordingSource, SkipsCommentsBlankAndTimeoutLines) {
    const std::string path = WriteFile("skips.txt",
                                       "# a press\r\n"
                                       "space 100000\r\n"
                                       "\n"
                                       "pulse 9000\n"
                                       "   \n"
                                       "space 4500\n"
                                       "timeout 125000\n"
                                       "# the end\n"
                                       "pulse 560");  // no line end after the last line
    HookCalls hook;
    auto source = RecordingSource::Open(path, RecordingSource::Playback::Fast, hook.Hook());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Name(), path);
    ASSERT_TRUE(source->Start());
    Edge::Kind last{};
    EXPECT_EQ(Drain(*source, last), (std::vector<std::uint32_t>{100000, 9000, 4500, 560}));
    EXPECT_EQ(last, Edge::Kind::End);
    // The end is lasting: a further wait reports it again instead of blocking.
    EXPECT_EQ(WaitBounded(*source)->kind, Edge::Kind::End);
    EXPECT_EQ(hook.Times(), (std::vector<std::uint64_t>{100000, 109000, 113500, 114060}));
    unlink(path.c_str());
}

// Only the first edge line's word counts: a first pulse line gets an edge before it, at
// recording time 0, so its time is the first duration measured.
TEST(RecordingSource, FirstPulseLineHasAnEdgeBeforeIt) {
    // With "pulse 9055" first, the edges are 0 and 9055, and the times go on as 9055 + 4500 =
    // 13555 and 13555 + 560 = 14115. A first "space 100000" gets no extra edge. Comments and
    // timeouts before the first edge line do not count as that line, and two pulse lines in a row
    // still give one edge each. A recording without edge lines ends at once and never calls the
    // hook.
    struct Case {
        std::string text;
        std::vector<std::uint32_t> edges;
        std::vector<std::uint64_t> times;
    } cases[] = {
        {"pulse 9055\nspace 4500\npulse 560\n", {0, 9055, 4500, 560}, {0, 9055, 13555, 14115}},
        {"# irsimsend\n\ntimeout 5000\n  pulse\t9055 \r\nspace 4500",
         {0, 9055, 4500},
         {0, 9055, 13555}},
        {"pulse 0\n", {0, 0}, {0, 0}},
        {"pulse 5\npulse 6\nspace 7\n", {0, 5, 6, 7}, {0, 5, 11, 18}},
        {"space 100000\npulse 9000\n", {100000, 9000}, {100000, 109000}},
        {"timeout 5\nspace 0\npulse 9000\n", {0, 9000}, {0, 9000}},
        {"# nothing but a comment\ntimeout 5\n", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = WriteFile("first_line.txt", c.text);
        HookCalls hook;
        auto source = RecordingSource::Open(path, RecordingSource::Playback::Fast, hook.Hook());
        ASSERT_NE(source, nullptr);
        Edge::Kind last{};
        EXPECT_EQ(Drain(*source, last), c.edges);
        EXPECT_EQ(last, Edge::Kind::End);
        EXPECT_EQ(hook.Times(), c.times);
        unlink(path.c_str());
    }
}

// Each line lasts an hour in microseconds, far beyond the bound of WaitBounded, so any real
// waiting would show as Released. One duration still fits 32 bits but their sum, 7200000000, does
// not, so the hook's time has to be 64 bits wide.
TEST(RecordingSource, FastPlaybackWaitsForNothing) {
    const std::string path = WriteFile("hour.txt", "space 3600000000\npulse 3600000000\n");
    HookCalls hook;
    auto source = RecordingSource::Open(path, RecordingSource::Playback::Fast, hook.Hook());
    ASSERT_NE(source, nullptr);
    Edge::Kind last{};
    EXPECT_EQ(Drain(*source, last), (std::vector<std::uint32_t>{3600000000u, 3600000000u}));
    EXPECT_EQ(last, Edge::Kind::End);
    EXPECT_EQ(hook.Times(), (std::vector<std::uint64_t>{3600000000u, 7200000000u}));
    unlink(path.c_str());
}

TEST(RecordingSource, BadLineFailsNamingItsNumber) {
    const std::string path =
        WriteFile("bad.txt", "space 100\n# ok\npulse 200\nmark 300\nspace 5\n");
    auto source = RecordingSource::Open(path, RecordingSource::Playback::Fast);
    ASSERT_NE(source, nullptr);
    Edge::Kind last{};
    EXPECT_EQ(Drain(*source, last), (std::vector<std::uint32_t>{100, 200}));
    EXPECT_EQ(last, Edge::Kind::Failed);
    EXPECT_EQ(source->FailureMessage(),
              "Recording line 4 is not a pulse, space or timeout line: mark 300");
    // A failure lasts too: the next wait does not skip the bad line and go on with the one after
    // it.
    EXPECT_EQ(WaitBounded(*source)->kind, Edge::Kind::Failed);
    unlink(path.c_str());
}

// The second line starts like a comment but has 100000 characters and no line end. It must fail
// for its length and not be skipped as a comment. Only the start of the message is compared.
TEST(RecordingSource, OverlongLineFailsWithoutReadingOn) {
    const std::string path = WriteFile("long.txt", "space 1\n" + std::string(100000, '#'));
    auto source = RecordingSource::Open(path, RecordingSource::Playback::Fast);
    ASSERT_NE(source, nullptr);
    Edge::Kind last{};
    EXPECT_EQ(Drain(*source, last), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(last, Edge::Kind::Failed);
    EXPECT_EQ(source->FailureMessage().rfind("Recording line 2 is not", 0), 0u);
    unlink(path.c_str());
}

// Each edge is due at the start plus the sum of the times so far; the edge before a first pulse
// line at the start itself. The upper bound is loose: it only tells "at once" from "after".
TEST(RecordingSource, RealTimePlaybackKeepsTheSpacing) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> edges;
        std::vector<std::chrono::milliseconds> due;
        std::vector<std::uint64_t> times;
    } cases[] = {
        {"space 30000\npulse 20000\nspace 40000\n",
         {30000, 20000, 40000},
         {30ms, 50ms, 90ms},
         {30000, 50000, 90000}},
        {"pulse 200000\nspace 10000\n",
         {0, 200000, 10000},
         {0ms, 200ms, 210ms},
         {0, 200000, 210000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = WriteFile("spacing.txt", c.text);
        HookCalls hook;
        auto source = RecordingSource::Open(path, RecordingSource::Playback::RealTime, hook.Hook());
        ASSERT_NE(source, nullptr);
        // Taken before Start, so it cannot be later than the source's own start. Taken afterwards,
        // an edge that came on time could seem too early.
        const auto start = Clock::now();
        ASSERT_TRUE(source->Start());
        for (std::size_t i = 0; i < c.edges.size(); ++i) {
            const auto edge = WaitBounded(*source);
            ASSERT_TRUE(edge.has_value());
            EXPECT_EQ(edge->kind, Edge::Kind::Change);
            EXPECT_EQ(edge->elapsed, c.edges[i]);
            EXPECT_GE(Clock::now() - start, c.due[i]);
            // The slack of 150 ms is shorter than the 200 ms pulse of the second case, so an edge
            // at 0 ms that came only after that pulse would fail here.
            EXPECT_LT(Clock::now() - start, c.due[i] + 150ms);
        }
        EXPECT_EQ(WaitBounded(*source)->kind, Edge::Kind::End);
        EXPECT_EQ(hook.Times(), c.times);
        unlink(path.c_str());
    }
}

// "space 0" is due at once, which proves that playback runs. The next edge is an hour away, so the
// wait that follows is blocked when the release comes.
TEST(RecordingSource, ReleaseEndsALongRealTimeWait) {
    const std::string path = WriteFile("long_wait.txt", "space 0\npulse 3600000000\n");
    auto source = RecordingSource::Open(path, RecordingSource::Playback::RealTime);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->Start());
    EXPECT_EQ(WaitBounded(*source)->elapsed, 0u);
    const auto released = ReleaseBlockedWait(*source);
    ASSERT_TRUE(released.has_value());
    EXPECT_EQ(released->kind, Edge::Kind::Released);
    // No new release is made here: the earlier one still holds for later waits.
    EXPECT_EQ(WaitBounded(*source)->kind, Edge::Kind::Released);
    unlink(path.c_str());
}

TEST(RecordingSource, ReadsAPipeFedLineByLine) {
    Pipe pipe;
    HookCalls hook;
    // The source takes over the read end. The test keeps only the write end, with which it decides
    // when lines arrive and when the input ends.
    auto source = RecordingFromDescriptor(std::move(pipe.readEnd), "feed",
                                          RecordingSource::Playback::RealTime, hook.Hook());
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->Start());

    // The first edge was due long before its line arrived: it comes at once, and the next one
    // keeps its spacing from it.
    auto wait = std::async(std::launch::async, [&] { return source->WaitForEdge(); });
    EXPECT_EQ(wait.wait_for(50ms), std::future_status::timeout);
    const auto beforeFirst = Clock::now();  // the first edge cannot come earlier
    pipe.Write("space 1000\npulse 30000\n");
    ASSERT_EQ(wait.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(wait.get().elapsed, 1000u);
    EXPECT_EQ(WaitBounded(*source)->elapsed, 30000u);
    // Counted from Start, the second edge would be due at 31 ms, which had passed during the 50 ms
    // wait above, and it would come at once. The 30 ms show that it is timed from the late first
    // edge.
    EXPECT_GE(Clock::now() - beforeFirst, 30ms);

    // A line split over two writes is one line.
    pipe.Write("# next press\npul");
    // The comment gives no edge and "pul" is not yet a whole line, so this wait must go on until
    // the rest arrives.
    wait = std::async(std::launch::async, [&] { return source->WaitForEdge(); });
    EXPECT_EQ(wait.wait_for(50ms), std::future_status::timeout);
    pipe.Write("se 2000\n");
    ASSERT_EQ(wait.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(wait.get().elapsed, 2000u);

    pipe.writeEnd.Reset();
    EXPECT_EQ(WaitBounded(*source)->kind, Edge::Kind::End);
    // The hook's times come from the durations alone: 1000, then 31000, then 33000, however late
    // the lines were written.
    EXPECT_EQ(hook.Times(), (std::vector<std::uint64_t>{1000, 31000, 33000}));
}

// Fast playback skips the spacing between edges but still has to wait for input, so a release must
// be able to end that wait as well.
TEST(RecordingSource, ReleaseEndsAWaitForInput) {
    const std::string fifo = TempPath("live.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO does not wait for its writer; reading does, until released.
    auto source = RecordingSource::Open(fifo, RecordingSource::Playback::Fast);
    ASSERT_NE(source, nullptr);
    const auto released = ReleaseBlockedWait(*source);
    ASSERT_TRUE(released.has_value());
    EXPECT_EQ(released->kind, Edge::Kind::Released);
    unlink(fifo.c_str());
}

TEST(RecordingSource, FifoWaitsForItsWriter) {
    const std::string fifo = TempPath("writer.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto source = RecordingSource::Open(fifo, RecordingSource::Playback::Fast);
    ASSERT_NE(source, nullptr);
    // Reading a FIFO that no writer has opened yet can look like the end of the input. The source
    // must keep waiting instead of reporting End.
    auto wait = std::async(std::launch::async, [&] { return source->WaitForEdge(); });
    EXPECT_EQ(wait.wait_for(50ms), std::future_status::timeout);
    {
        // The inner block closes the writer after its one line. That close is what lets the last
        // wait below report End.
        UniqueFd writer(open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_TRUE(writer.Valid());
        ASSERT_EQ(write(writer.Get(), "pulse 7\n", 8), 8);
    }
    ASSERT_EQ(wait.wait_for(kBound), std::future_status::ready);
    EXPECT_EQ(wait.get().elapsed, 0u);  // the edge before the first pulse line
    EXPECT_EQ(WaitBounded(*source)->elapsed, 7u);
    EXPECT_EQ(WaitBounded(*source)->kind, Edge::Kind::End);
    unlink(fifo.c_str());
}

TEST(RecordingSource, DashReadsStandardInput) {
    Pipe pipe;
    UniqueFd savedInput(dup(STDIN_FILENO));
    ASSERT_EQ(dup2(pipe.readEnd.Get(), STDIN_FILENO), STDIN_FILENO);
    auto source = RecordingSource::Open("-", RecordingSource::Playback::Fast);
    // Standard input is put back right after Open, before anything is written. The edges below can
    // arrive only if the source kept hold of the pipe itself and does not go back to descriptor 0
    // for each read.
    dup2(savedInput.Get(), STDIN_FILENO);
    ASSERT_NE(source, nullptr);
    // Drops the test's own copy of the read end.
    pipe.readEnd.Reset();
    pipe.Write("space 5\npulse 6\n");
    pipe.writeEnd.Reset();
    Edge::Kind last{};
    EXPECT_EQ(Drain(*source, last), (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(last, Edge::Kind::End);
}

// A file that cannot be opened is reported by Open itself, with a null pointer, and not later by a
// Failed edge.
TEST(RecordingSource, MissingFileGivesNothing) {
    EXPECT_EQ(RecordingSource::Open("/nonexistent/recording.txt", RecordingSource::Playback::Fast),
              nullptr);
}

}  // namespace
