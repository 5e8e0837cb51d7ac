// The time from a key's last duration entering the recognition queue to the action call of its
// key, with 100 NEC keys learned and the recognition worker on its own thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "capture/program_reset.h"
#include "capture/recognition_thread.h"
#include "commands/command_table.h"
#include "core/clock.h"
#include "core/host.h"
#include "core/keyboard_injector.h"
#include "core/library_lock.h"
#include "core/main_window_host.h"
#include "keys/key_library.h"
#include "nec/nec_encoder.h"
#include "platform/linux/devices/thread_priority.h"
#include "recognition/recognition_worker.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the moment of the first key event of each execution.
class TimingKeyboard : public KeyboardInjector {
  public:
    void SendKeyEvent(std::uint32_t, bool release) override {
        // Releases are skipped, since a release stored after its press would move the noted time
        // later.
        if (!release) {
            actionTime.store(Clock::now().time_since_epoch().count());
            actionTime.notify_all();
        }
    }
    // Steady clock ticks since its epoch, shared between the thread that sends the key and the
    // benchmark thread; 0 until the first press.
    std::atomic<Clock::rep> actionTime{0};
};

// Its calls return at once, so window work adds next to nothing to the measured time.
class QuietMainWindow : public MainWindowHost {
  public:
    bool IsIndicatorActive() override { return true; }
    void StartIndicatorBlink() override {}
    void SetInfoTexts(const InfoTexts&, int) override {}
    void StartRepeatDelayTimer(int) override {}
};

void Queue(std::uint32_t duration) {
    {
        std::lock_guard lock(g_csRecog);
        g_recogQueue.push_back(duration);
    }
    // Set once the lock is released, so a woken worker need not wait for this thread to let go of
    // the queue.
    g_evEdgeData.Set();
}

void BM_DurationToAction(benchmark::State& state) {
    ResetProgramState();
    TimingKeyboard keyboard;
    QuietMainWindow mainWindow;
    Host host;
    host.keyboard = &keyboard;
    host.raiseThreadPriority = RaiseCurrentThreadPriority;  // as the programs run the worker
    SetHost(host);
    g_pMainDialog = &mainWindow;
    {
        std::unique_lock lock(g_libraryLock);
        for (int k = 0; k < 100; ++k) {
            AppendKey("K" + std::to_string(k), NecFrame(0x20, static_cast<std::uint8_t>(k)));
            // Each of the 100 commands pressed below needs an entry that sends a key; without one
            // the wait for actionTime would never end.
            g_commandTable[0][k].commandInUse = 1;
            g_commandTable[0][k].keyCodes = {65, 0, 0, 0, 0};
        }
    }
    std::thread worker(RecognitionThreadProc);
    std::mt19937 random(5);
    std::vector<double> latencies;
    std::uint64_t queued = ProcessedDurationCount();
    for (auto _ : state) {
        std::vector<std::uint32_t> press =
            Jitter(NecFrame(0x20, static_cast<std::uint8_t>(random() % 100)), 10, random);
        Queue(40000);
        for (std::size_t i = 0; i + 1 < press.size(); ++i)
            Queue(press[i]);
        queued += press.size();
        WaitUntilProcessed(queued - 1);
        // Read before the last duration is queued: if the action comes before the wait begins, the
        // value already differs and the wait returns at once.
        Clock::rep before = keyboard.actionTime.load();
        // Taken before queueing, so the latency includes the queue's lock and waking the worker.
        Clock::time_point start = Clock::now();
        Queue(press.back());
        keyboard.actionTime.wait(before);
        Clock::time_point action{Clock::duration{keyboard.actionTime.load()}};
        latencies.push_back(std::chrono::duration<double, std::micro>(action - start).count());
        WaitUntilProcessed(queued);
    }
    // Cleared before the event is set, so a worker woken by it finds the flag already down.
    g_bCaptureRunning = 0;
    g_evEdgeData.Set();
    worker.join();
    // Only after the join, as the worker may use the host until then; keyboard and mainWindow are
    // locals, and the globals must not outlive them.
    SetHost(Host{});
    g_pMainDialog = nullptr;

    std::sort(latencies.begin(), latencies.end());
    // With 5000 sorted samples the median is index 2500 and the 99th percentile index 4950.
    state.counters["median_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
    state.counters["max_us"] = latencies.back();
}

}  // namespace

BENCHMARK(BM_DurationToAction)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
