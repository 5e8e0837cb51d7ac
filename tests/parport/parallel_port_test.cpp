/*
 * Drives the parallel port functions through a recording host and compares the exact order of
 * loads, writes and reads, with addresses and values in decimal. An operation passes the access
 * switch, binds the port if the address in force calls for it, and then uses the port; what is
 * read back goes to the pin view. The settings, the pending flag and the host are globals, so each
 * test sets them before its first operation. The last test lets several threads race for the first
 * binding.
 */
#include "parport/parallel_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/host.h"
#include "core/message_host.h"
#include "core/parallel_port_device.h"
#include "parport/data_pin_view.h"
#include "parport/port_access.h"
#include "settings/settings_in_force.h"
#include "support/recording_host.h"

namespace {

using Lines = std::vector<std::string>;

// Keeps the values shown in their order. The mutex is needed because the racing test shows pins
// from several threads at once.
class RecordingPinView : public DataPinView {
  public:
    void ShowDataPins(std::uint8_t value) override {
        std::lock_guard lock(mutex_);
        shown_.push_back(value);
    }
    // Returns a copy made under the lock, so the caller can compare it while the view goes on
    // recording.
    std::vector<std::uint8_t> Shown() {
        std::lock_guard lock(mutex_);
        return shown_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::uint8_t> shown_;
};

class ParallelPort : public ::testing::Test {
  protected:
    ParallelPort() { SetDataPinView(&pins); }
    // The view is a member of the fixture, so its registration has to end before the member is
    // destroyed.
    ~ParallelPort() override { SetDataPinView(nullptr); }

    // Sets the globals only; the port is not bound until the next operation, which is why tests
    // can still change the host's answers after this call.
    void EnableAccess(std::uint16_t address) {
        g_wParallelPortAddress = address;
        g_settingsPage.m_bParallelPortAccess = 1;
    }

    HostFixture host;
    RecordingPinView pins;
};

// Writes and refreshes are dropped without a message, and the pending flag stays 1, so the first
// operation after access is switched on still binds.
TEST_F(ParallelPort, WithAccessOffNothingTouchesThePort) {
    for (int i = 0; i < 3; ++i)
        WriteDataByte(0x55);
    RefreshDataPins();
    EXPECT_TRUE(host.actions.Log().empty());
    EXPECT_TRUE(host.messages.Texts().empty());
    EXPECT_TRUE(pins.Shown().empty());
    EXPECT_EQ(g_bIoLibraryPending, 1);
}

TEST_F(ParallelPort, FirstOperationBindsOnceAndEveryCallCarriesTheConfiguredAddress) {
    EnableAccess(0x278);
    WriteDataByte(0x12);
    WriteDataByte(0x34);
    RefreshDataPins();
    // 0x278 is 632. The first write loads, writes 0x12 (18) and reads back for the pins; the
    // second writes 0x34 (52) and reads; the refresh only reads. Three reads make three values
    // shown.
    EXPECT_EQ(host.actions.Log(), (Lines{"port load 632", "port write 632 18", "port read 632",
                                         "port write 632 52", "port read 632", "port read 632"}));
    EXPECT_EQ(pins.Shown(), (std::vector<std::uint8_t>{0x12, 0x34, 0x34}));
    EXPECT_EQ(g_bIoLibraryPending, 0);
}

// A toggle reads the port, flips the bit, writes and reads again for the pins. Bit 3 is 0x08, so
// 0x05 becomes 0x0D (13) and the second toggle brings back 0x05. The first read of a toggle is not
// shown, hence two values and not four.
TEST_F(ParallelPort, ToggleFlipsOnlyTheOneLineAndShowsTheResult) {
    EnableAccess(0x378);
    host.actions.portValue = 0x05;
    ToggleDataBit(3);
    ToggleDataBit(3);
    EXPECT_EQ(host.actions.Log(),
              (Lines{"port load 888", "port read 888", "port write 888 13", "port read 888",
                     "port read 888", "port write 888 5", "port read 888"}));
    EXPECT_EQ(pins.Shown(), (std::vector<std::uint8_t>{0x0D, 0x05}));

    host.actions.ClearLog();
    // Bit 7 is 0x80: 5 and 128 make 133. The port is bound by now, so no load is logged.
    ToggleDataBit(7);
    EXPECT_EQ(host.actions.Log(), (Lines{"port read 888", "port write 888 133", "port read 888"}));
}

TEST_F(ParallelPort, ANewAddressIsInForceAtTheNextOperation) {
    EnableAccess(0x378);
    WriteDataByte(0x01);
    g_wParallelPortAddress = 0x278;  // Settings saved
    WriteDataByte(0x02);
    RefreshDataPins();
    EXPECT_EQ(host.actions.Log(),
              (Lines{"port load 888", "port write 888 1", "port read 888", "port load 632",
                     "port write 632 2", "port read 632", "port read 632"}));
}

// The address of the last attempt decides. 0x378 fails once and is then left alone, even when
// loading would work again; 0x278 differs and is bound; going back to 0x378 differs again and
// loads it anew.
TEST_F(ParallelPort, AFailedBindingIsTriedAgainOnlyForAnotherAddress) {
    EnableAccess(0x378);
    host.actions.portLoads = false;
    WriteDataByte(0x01);
    WriteDataByte(0x01);
    host.actions.portLoads = true;
    WriteDataByte(0x01);  // 0x378 failed: not tried again
    g_wParallelPortAddress = 0x278;
    WriteDataByte(0x02);
    g_wParallelPortAddress = 0x378;
    WriteDataByte(0x03);
    EXPECT_EQ(host.actions.Log(),
              (Lines{"port load 888", "port load 632", "port write 632 2", "port read 632",
                     "port load 888", "port write 888 3", "port read 888"}));
}

// Unlike a failed load, a missing component is final: the pending flag drops to 0, and even a new
// address logs no load.
TEST_F(ParallelPort, WithoutAPortComponentNothingIsEverBound) {
    EnableAccess(0x378);
    host.actions.portProbes = false;
    WriteDataByte(0x01);
    g_wParallelPortAddress = 0x278;
    RefreshDataPins();
    EXPECT_TRUE(host.actions.Log().empty());
    EXPECT_EQ(g_bIoLibraryPending, 0);
}

// A toggle is answered with a message where a write or a refresh with access off stays silent.
TEST_F(ParallelPort, ToggleWithAccessOffTellsTheUserAndLeavesThePortAlone) {
    ToggleDataBit(0);
    EXPECT_EQ(host.messages.Texts(), Lines{"Parallel Port Access Not Enabled"});
    EXPECT_TRUE(host.actions.Log().empty());
}

// The data lines are bits 0 to 7. The range is checked before the binding, as not even a load is
// logged.
TEST_F(ParallelPort, ToggleOfABitOutsideTheDataLinesDoesNothing) {
    EnableAccess(0x378);
    ToggleDataBit(8);
    ToggleDataBit(-1);
    EXPECT_TRUE(host.actions.Log().empty());
    EXPECT_TRUE(host.messages.Texts().empty());
}

// With access on, a toggle on an unbound port says nothing; the message about access belongs to
// the switch alone.
TEST_F(ParallelPort, APortThatCannotBeBoundIsNeverUsedAndNotAskedForAgain) {
    EnableAccess(0x378);
    host.actions.portLoads = false;
    WriteDataByte(0x01);
    ToggleDataBit(2);
    RefreshDataPins();
    EXPECT_EQ(host.actions.Log(), Lines{"port load 888"});
    EXPECT_TRUE(host.messages.Texts().empty());
    EXPECT_TRUE(pins.Shown().empty());
}

// The order matters: access is set to 0, the callback shows the switch, and only then does the
// message come up. The callback copies the messages so far to prove that there were none yet.
TEST_F(ParallelPort, AvailabilityTestWithoutAFirstPortSwitchesAccessOffAndSaysSo) {
    EnableAccess(0x378);
    host.actions.portPresent = false;
    Lines messagesWhenSwitchShown;
    int switchShown = 0;
    TestParallelPortAvailability([&] {
        ++switchShown;
        messagesWhenSwitchShown = host.messages.Texts();
        EXPECT_EQ(g_settingsPage.m_bParallelPortAccess, 0);
    });
    EXPECT_EQ(switchShown, 1);
    EXPECT_TRUE(messagesWhenSwitchShown.empty());
    EXPECT_EQ(g_settingsPage.m_bParallelPortAccess, 0);
    EXPECT_EQ(host.messages.Texts(), Lines{"Unable to open Parallel-Port"});
    EXPECT_EQ(host.messages.Icons(), std::vector<MessageIcon>{MessageIcon::Error});
    EXPECT_TRUE(host.actions.Log().empty());
}

// Only a load and a read are expected: the test of availability must not change what stands on the
// data lines.
TEST_F(ParallelPort, AvailabilityTestWithAFirstPortRefreshesThePins) {
    EnableAccess(0x378);
    host.actions.portValue = 0xA0;
    TestParallelPortAvailability();
    EXPECT_EQ(g_settingsPage.m_bParallelPortAccess, 1);
    EXPECT_TRUE(host.messages.Texts().empty());
    EXPECT_EQ(host.actions.Log(), (Lines{"port load 888", "port read 888"}));
    EXPECT_EQ(pins.Shown(), std::vector<std::uint8_t>{0xA0});
}

// Access is off in a new fixture, so the function has to return before it asks for the port;
// otherwise the missing port would bring up the message and the callback.
TEST_F(ParallelPort, SwitchingAccessOffNeedsNoPort) {
    host.actions.portPresent = false;
    TestParallelPortAvailability([] { ADD_FAILURE() << "the switch is already off"; });
    EXPECT_TRUE(host.messages.Texts().empty());
    EXPECT_TRUE(host.actions.Log().empty());
}

// Counts bindings and checks that no read or write reaches the port before its binding is done.
// Lets the threads go together once all have arrived. (GCC 12's std::latch can miss its wake-up
// where the system has no futex, as on Windows, and the round then never ends.)
class StartGate {
  public:
    // The gate serves one round, and exactly this many threads must arrive: one more would take
    // the count below zero and wait for ever.
    explicit StartGate(int count) : waiting_(count) {}
    void ArriveAndWait() {
        std::unique_lock lock(mutex_);
        if (--waiting_ == 0)
            open_.notify_all();
        // The condition guards against wake-ups without cause, and lets the last thread pass
        // without sleeping.
        open_.wait(lock, [this] { return waiting_ == 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable open_;
    int waiting_;  // guarded by mutex_
};

// Stands in for the device in the racing test. The counters are atomic because the threads reach
// them together, and a use that comes while Load is still running is counted apart.
class CountingPort : public ParallelPortDevice {
  public:
    bool CanOpenFirstPort() override { return true; }
    bool Load(std::uint16_t) override {
        ++loads;
        std::this_thread::yield();  // give the other threads a chance to overtake
        // Set only after the yield, so that a thread which does not wait for the load to finish is
        // caught by Use.
        bound = true;
        return true;
    }
    std::uint8_t ReadData(std::uint16_t) override {
        Use();
        return 0;
    }
    void WriteData(std::uint16_t, std::uint8_t) override { Use(); }

    std::atomic<int> loads{0};
    std::atomic<int> uses{0};
    std::atomic<int> usesBeforeBinding{0};
    std::atomic<bool> bound{false};

  private:
    void Use() {
        ++uses;
        if (!bound)
            ++usesBeforeBinding;
    }
};

TEST_F(ParallelPort, RacingFirstOperationsBindThePortExactlyOnce) {
    constexpr int kThreads = 8;
    // The host is put back after each round, before the round's port goes out of scope, as the
    // racing host points to it.
    const Host recordingHost = GetHost();
    for (int round = 0; round < 50; ++round) {
        CountingPort port;
        Host racingHost = recordingHost;
        racingHost.parallelPort = &port;
        SetHost(racingHost);
        // The flag is 0 after the round before; without this the new port would not be bound as on
        // a first operation.
        g_bIoLibraryPending = 1;
        EnableAccess(0x378);

        StartGate start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The number is captured by value, since the loop changes it while the threads run.
            threads.emplace_back([&, t] {
                start.ArriveAndWait();
                if (t % 2 == 0)
                    WriteDataByte(static_cast<std::uint8_t>(t));
                else
                    RefreshDataPins();
            });
        }
        for (std::thread& thread : threads)
            thread.join();

        SetHost(recordingHost);
        EXPECT_EQ(port.loads, 1);
        EXPECT_EQ(port.usesBeforeBinding, 0);
        // Threads 0, 2, 4 and 6 write and read, the other four only read: 8 + 4 = 12 uses.
        EXPECT_EQ(port.uses, kThreads + kThreads / 2);  // each write also reads for the pins
    }
}

}  // namespace
