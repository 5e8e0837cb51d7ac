// The Windows serial receiver against a stand-in for the port's communications calls (Wine's
// serial ports carry no modem-line events on a pseudo-terminal): the receiver is powered and its
// line selected, each event of the line is an edge the capture thread times, a NEC press made of
// such events is recognised and runs its entry, a release ends a pending wait, and the port's
// settings are given back.

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "capture/edge_capture.h"
#include "commands/command_table.h"
#include "core/library_lock.h"
#include "keys/key_library.h"
#include "nec/nec_encoder.h"
#include "platform/win32/receivers/serial_line_source.h"
#include "support/eventually.h"
#include "support/recording_host.h"

namespace {

using namespace std::chrono_literals;

// A port whose line the test changes. Each change waits until the receiver waits for it, as a
// line that changes no faster than the receiver reads it; the clock is set to the moment of
// the change as the event completes.
class FakeCommPort : public CommPort {
  public:
    explicit FakeCommPort(FakeClock& clock) : clock_(clock) {}

    bool GetState(DCB& settings) override {
        settings = original;
        return true;
    }
    bool SetState(const DCB& settings) override {
        std::lock_guard lock(mutex_);
        state = settings;
        return true;
    }
    bool Escape(DWORD function) override {
        std::lock_guard lock(mutex_);
        escapes.push_back(function);
        return true;
    }
    bool SetMask(DWORD events) override {
        std::lock_guard lock(mutex_);
        mask = events;
        return true;
    }
    bool GetModemStatus(DWORD& lines) override {
        lines = MS_CTS_ON;
        return true;
    }
    bool WaitEvent(DWORD& events, OVERLAPPED& wait) override {
        std::lock_guard lock(mutex_);
        pendingEvents_ = &events;
        pending_ = &wait;
        cancelled_ = false;
        waiting_.notify_all();
        SetLastError(ERROR_IO_PENDING);
        return false;
    }
    bool WaitResult(OVERLAPPED&, bool) override {
        std::lock_guard lock(mutex_);
        if (cancelled_)
            SetLastError(ERROR_OPERATION_ABORTED);
        return !cancelled_;
    }
    void Cancel(OVERLAPPED*) override {
        std::lock_guard lock(mutex_);
        if (pending_) {
            cancelled_ = true;
            SetEvent(pending_->hEvent);
            pending_ = nullptr;
        }
    }

    // The line changes at the counter's value; false when the receiver did not wait for it.
    bool Change(std::int64_t counter, DWORD events) {
        std::unique_lock lock(mutex_);
        if (!waiting_.wait_for(lock, 5s, [&] { return pending_ != nullptr; }))
            return false;
        clock_.counter = counter;
        *pendingEvents_ = events;
        SetEvent(pending_->hEvent);
        pending_ = nullptr;
        return true;
    }
    bool Waiting() {
        std::lock_guard lock(mutex_);
        return pending_ != nullptr;
    }

    DCB original{};
    // Guarded by mutex_ while the receiver runs.
    DCB state{};
    std::vector<DWORD> escapes;
    DWORD mask = 0;

  private:
    FakeClock& clock_;
    std::mutex mutex_;
    std::condition_variable waiting_;
    OVERLAPPED* pending_ = nullptr;
    DWORD* pendingEvents_ = nullptr;
    bool cancelled_ = false;
};

class SerialLine : public testing::Test {
  protected:
    SerialLine() {
        port->original.DCBlength = sizeof(DCB);
        port->original.BaudRate = 9600;
        port->original.fOutxCtsFlow = TRUE;
    }
    ~SerialLine() override {
        StopCapture();
        CloseCapturePort();
    }

    HostFixture host;
    std::unique_ptr<FakeCommPort> owned = std::make_unique<FakeCommPort>(host.clock);
    FakeCommPort* port = owned.get();
};

TEST_F(SerialLine, PowersTheReceiverWatchesItsLineAndGivesTheSettingsBack) {
    auto source = SerialLineSource::Open(std::move(owned), "COM2", EV_CTS);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(port->state.fDtrControl, DTR_CONTROL_ENABLE);
    EXPECT_EQ(port->state.fRtsControl, RTS_CONTROL_ENABLE);
    EXPECT_FALSE(port->state.fOutxCtsFlow) << "the receiver's line is no flow control";
    EXPECT_EQ(port->escapes, (std::vector<DWORD>{SETDTR, SETRTS}));
    ASSERT_TRUE(source->Start());
    EXPECT_EQ(port->mask, static_cast<DWORD>(EV_CTS));

    // A release ends the pending wait, and every later one at once.
    auto wait = std::async(std::launch::async, [&] { return source->WaitForEdge(); });
    ASSERT_TRUE(Eventually([&] { return port->Waiting(); }));
    source->Release();
    ASSERT_EQ(wait.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(wait.get().kind, Edge::Kind::Released);
    EXPECT_EQ(source->WaitForEdge().kind, Edge::Kind::Released);

    source.reset();
    EXPECT_EQ(port->mask, 0u);
    EXPECT_EQ(port->state.BaudRate, 9600u);
    EXPECT_TRUE(port->state.fOutxCtsFlow);
}

TEST_F(SerialLine, APressOnTheLineRunsItsEntry) {
    const std::vector<std::uint32_t> frame = NecFrame(0x04, 0x08);
    {
        std::unique_lock lock(g_libraryLock);
        CommandEntry entry;
        entry.commandInUse = 1;
        entry.entryName = "Save";
        entry.groupName = "Editor";
        entry.keyCodes = {17, 83, 0, 0, 0};
        entry.commandText = "keys";
        g_commandTable[0][0] = entry;
        AppendKey("Save", frame);
    }
    StartCapture(SerialLineSource::Open(std::move(owned), "COM1", EV_CTS), Recognition::Worker);

    // Microsecond counter: the first change starts the press, each later one ends a duration.
    std::int64_t now = 1000000;
    ASSERT_TRUE(port->Change(now, EV_CTS));
    for (std::uint32_t duration : frame)
        ASSERT_TRUE(port->Change(now += duration, EV_CTS));
    ASSERT_TRUE(port->Change(now += 40000, EV_CTS));  // the line rests: the press is over

    EXPECT_TRUE(Eventually([&] { return host.actions.Log().size() >= 4; }, 5s));
    EXPECT_EQ(host.actions.Log(),
              (std::vector<std::string>{"key 17 down", "key 83 down", "key 17 up", "key 83 up"}));
}

TEST_F(SerialLine, OtherEventsOfThePortAreNoEdges) {
    auto source = SerialLineSource::Open(std::move(owned), "COM1", EV_DSR);
    ASSERT_TRUE(source->Start());
    auto wait = std::async(std::launch::async, [&] { return source->WaitForEdge(); });
    ASSERT_TRUE(port->Change(10, EV_CTS));
    EXPECT_EQ(wait.wait_for(100ms), std::future_status::timeout);
    ASSERT_TRUE(port->Change(20, EV_DSR | EV_CTS));
    ASSERT_EQ(wait.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(wait.get().kind, Edge::Kind::Change);
}

}  // namespace
