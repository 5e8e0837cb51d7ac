#include "platform/linux/receivers/serial_line_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <thread>

#include "platform/linux/receivers/serial_release_signal.h"
#include "receiver_test_support.h"

namespace {

// A pseudo-terminal: a terminal without modem lines. The test keeps its own descriptor of the
// line to look at what the source does to it.
class PseudoTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        master_.Reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
        ASSERT_TRUE(master_.Valid());
        ASSERT_EQ(grantpt(master_.Get()), 0);
        ASSERT_EQ(unlockpt(master_.Get()), 0);
        path_ = ptsname(master_.Get());
        line_.Reset(open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        ASSERT_TRUE(line_.Valid());
    }

    bool LocalMode() {
        termios settings{};
        tcgetattr(line_.Get(), &settings);
        return (settings.c_cflag & CLOCAL) != 0;
    }

    bool Exclusive() {
        int exclusive = 0;
        ioctl(line_.Get(), TIOCGEXCL, &exclusive);
        return exclusive != 0;
    }

    UniqueFd master_;
    UniqueFd line_;
    std::string path_;
};

TEST_F(PseudoTerminal, FirstProbeFailsAndTheWaitFailsOnce) {
    auto source = SerialLineSource::Open(path_, "COM3", 0x20);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Name(), "COM3");
    EXPECT_FALSE(source->Start());  // "Unable to set mask"
    const auto edge = WaitBounded(*source);
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(edge->kind, Edge::Kind::Failed);
    EXPECT_EQ(source->FailureMessage(), "Unable to read port COM3");
    EXPECT_EQ(source->LostEdges(), 0u);
}

TEST_F(PseudoTerminal, OpenSetsLocalModeAndExclusiveUseAndCloseGivesThemBack) {
    termios settings{};
    ASSERT_EQ(tcgetattr(line_.Get(), &settings), 0);
    settings.c_cflag &= ~CLOCAL;
    ASSERT_EQ(tcsetattr(line_.Get(), TCSANOW, &settings), 0);
    ASSERT_FALSE(Exclusive());

    auto source = SerialLineSource::Open(path_, path_, 0x10);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(LocalMode());
    EXPECT_TRUE(Exclusive());
    source.reset();
    EXPECT_FALSE(LocalMode());
    EXPECT_FALSE(Exclusive());
}

TEST_F(PseudoTerminal, ReleaseBeforeTheWaitReturnsReleased) {
    auto source = SerialLineSource::Open(path_, "COM1", 0x08);
    ASSERT_NE(source, nullptr);
    source->Release();
    const auto edge = WaitBounded(*source);
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(edge->kind, Edge::Kind::Released);
}

TEST(SerialLineSource, OpenRefusesMissingDevicesAndNonTerminals) {
    EXPECT_EQ(SerialLineSource::Open("/nonexistent/ttyS9", "COM9", 0x20), nullptr);
    EXPECT_EQ(SerialLineSource::Open("/dev/null", "/dev/null", 0x20), nullptr);
}

TEST(SerialLineSource, CommMaskSelectsTheModemLine) {
    EXPECT_EQ(SerialLineSource::ModemLinesForMask(0x20), TIOCM_CD);
    EXPECT_EQ(SerialLineSource::ModemLinesForMask(0x10), TIOCM_DSR);
    EXPECT_EQ(SerialLineSource::ModemLinesForMask(0x08), TIOCM_CTS);
}

// The serial wait (TIOCMIWAIT) needs a real serial port. The release mechanism is the same for
// any blocking call: here a read of a silent pipe, which SA_RESTART would restart for ever.
class SignalReleaseTest : public ::testing::Test {
  protected:
    // Runs on a thread that starts with every signal blocked, as in a program that handles its
    // signals on a thread of its own.
    SignalRelease::Result WaitOnSilentPipe() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        SignalRelease::PrepareThread();
        char byte = 0;
        return release_.Wait([&] { return static_cast<int>(read(pipe_.readEnd.Get(), &byte, 1)); });
    }

    SignalRelease release_;
    Pipe pipe_;
};

TEST_F(SignalReleaseTest, RepeatedRequestsEndABlockedCall) {
    auto wait = std::async(std::launch::async, [this] { return WaitOnSilentPipe(); });
    // As capture stops: request again every 20 ms until the waiting thread has returned.
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (wait.wait_for(20ms) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
        release_.Request();
    }
    if (wait.wait_for(0s) != std::future_status::ready) {
        pipe_.writeEnd.Reset();  // ends the read, so the failing test does not hang
    }
    EXPECT_EQ(wait.get(), SignalRelease::Result::Released);
}

TEST_F(SignalReleaseTest, CallResultsPassThrough) {
    pipe_.Write("x");
    EXPECT_EQ(WaitOnSilentPipe(), SignalRelease::Result::Done);
    errno = 0;
    EXPECT_EQ(release_.Wait([] { return static_cast<int>(read(-1, nullptr, 0)); }),
              SignalRelease::Result::Failed);
    EXPECT_EQ(errno, EBADF);
    release_.Request();
    int calls = 0;
    EXPECT_EQ(release_.Wait([&] { return ++calls; }), SignalRelease::Result::Released);
    EXPECT_EQ(calls, 0);
}

}  // namespace
