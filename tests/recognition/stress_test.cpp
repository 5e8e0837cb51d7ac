// The user-interface side changes keys, slots and the debug trace while the worker recognises a
// fast stream: no data race (ThreadSanitizer runs this), no crash, and no key ever runs another
// key's slot.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

#include "capture/recognition_thread.h"
#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "core/debug_trace.h"
#include "core/library_lock.h"
#include "core/main_window_host.h"
#include "keys/key_deletion.h"
#include "keys/key_library.h"
#include "recognition/recognition_worker.h"
#include "settings/settings_in_force.h"
#include "support/recording_host.h"

namespace {

// The producer and the editing loop draw from the same range, so streamed trains and keys keep
// meeting.
constexpr int kTrains = 20;

// Pulse trains 20 % apart, so at a tolerance of 5 % no train fits another key.
std::vector<std::uint32_t> Train(int i) {
    // Train(0) is {1000, 507} and Train(1) is {1200, 607}; both durations grow with i, so
    // neighbouring keys differ in each of them.
    auto first = static_cast<std::uint32_t>(1000 * std::pow(1.2, i));
    return {first, first / 2 + 7};
}

// AddKey gives a slot the same entryName and keyName, so texts in which the two differ were put
// together from two different slots or from a half-written one.
class CheckingMainWindow : public MainWindowHost {
  public:
    bool IsIndicatorActive() override { return false; }
    void StartIndicatorBlink() override {}
    void SetInfoTexts(const InfoTexts& texts, int) override {
        ++executed;
        if (texts.entryName != texts.keyName)
            ++mismatched;
    }
    void StartRepeatDelayTimer(int) override {}
    std::atomic<int> executed{0};
    std::atomic<int> mismatched{0};
};

// Appends key "K<i>" and its slot in every group, as learning followed by configuring does.
void AddKey(int train) {
    // One exclusive lock covers the slots and the key, so no thread that takes the lock sees a key
    // whose slot still holds the previous content.
    std::unique_lock lock(g_libraryLock);
    // The new key's index is the count before AppendKey, so the slots are filled at g_nKeyCount
    // first. The same train may be added twice; both copies carry the same name, so either may
    // match without counting as a mismatch.
    if (g_nKeyCount >= kSlotCount)
        return;
    std::string name = "K" + std::to_string(train);
    for (CommandGroup& group : g_commandTable) {
        CommandEntry& entry = group[g_nKeyCount];
        entry = CommandEntry{};
        entry.entryName = name;
        entry.keyName = name;
        entry.commandInUse = 1;
        entry.keyCodes = {65, 0, 0, 0, 0};
    }
    AppendKey(name, Train(train));
}

void RewriteSlot(int k) {
    std::unique_lock lock(g_libraryLock);
    // The bound is tested under the lock, because the number of keys changes as keys are added and
    // deleted.
    if (k < g_nKeyCount)
        g_commandTable[g_nActiveGroup][k].commandText = "rewritten " + std::to_string(k);
}

}  // namespace

TEST(RecognitionStress, EditsWhileRecognisingNeverPairAKeyWithAnotherSlot) {
    HostFixture host;
    CheckingMainWindow mainWindow;
    g_pMainDialog = &mainWindow;
    g_nErrorTolerance = 5;
    for (int i = 0; i < kTrains; ++i)
        AddKey(i);
    std::string tracePath = testing::TempDir() + "stress_trace.txt";

    std::thread worker(RecognitionThreadProc);
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        std::mt19937 random(1);
        // Starting from the current count makes queued minus processed the backlog of this run
        // alone.
        std::uint64_t queued = ProcessedDurationCount();
        while (!stop) {
            std::vector<std::uint32_t> train = Train(random() % kTrains);
            {
                std::lock_guard lock(g_csRecog);
                g_recogQueue.insert(g_recogQueue.end(), train.begin(), train.end());
            }
            queued += train.size();
            g_evEdgeData.Set();
            // Testing stop here as well lets the producer leave even when the backlog stays above
            // 200 durations, which is 100 trains.
            while (!stop && ProcessedDurationCount() + 200 < queued)
                std::this_thread::yield();  // keep the worker busy, not buried
        }
    });

    std::mt19937 random(2);
    for (int round = 0; round < 3000; ++round) {
        switch (random() % 4) {
            case 0:
                AddKey(random() % kTrains);
                break;
            case 1:
                DeleteKey(random() % kTrains);
                break;
            case 2:
                RewriteSlot(random() % kTrains);
                break;
            case 3:
                // The file is open before the flag goes up, and the flag goes down before the file
                // closes.
                if (g_bDebugMode) {
                    g_bDebugMode = 0;
                    g_debugFile.Close();
                } else {
                    g_debugFile.Open(tracePath);
                    g_bDebugMode = 1;
                }
                break;
        }
        if (round % 100 == 0)
            std::this_thread::yield();
    }
    // The producer ends first, so nothing more is queued. The worker is then told to stop and
    // woken by the event in case it is waiting, and mainWindow is detached only after the join,
    // since the worker may still call it until then.
    stop = true;
    producer.join();
    g_bCaptureRunning = 0;
    g_evEdgeData.Set();
    worker.join();
    g_pMainDialog = nullptr;

    // Without at least one executed command the mismatch check would pass without having tested
    // anything.
    EXPECT_GT(mainWindow.executed, 0);
    EXPECT_EQ(mainWindow.mismatched, 0);
}
