/*
 * Feeds queued durations to the recognition and counts those done. The worker sleeps on
 * g_evEdgeData, takes durations under g_csRecog and raises the count under a second mutex, on
 * which WaitUntilProcessed sleeps.
 */
#include "capture/recognition_thread.h"

#include <condition_variable>
#include <optional>

#include "core/host.h"
#include "recognition/recognition_worker.h"

AutoResetEvent g_evEdgeData;
std::mutex g_csRecog;
std::deque<std::uint32_t> g_recogQueue;
std::atomic<int> g_bCaptureRunning{1};

namespace {

// Durations the worker has finished with, for callers that pace themselves with it.
std::mutex g_processedMutex;
std::condition_variable g_processedChanged;
std::uint64_t g_processedDurations = 0;

void MarkProcessed() {
    {
        std::lock_guard lock(g_processedMutex);
        ++g_processedDurations;
    }
    g_processedChanged.notify_all();
}

std::optional<std::uint32_t> TakeQueuedDuration() {
    // The lock covers the removal only, so capture can append while the duration is being
    // processed.
    std::lock_guard lock(g_csRecog);
    if (g_recogQueue.empty())
        return std::nullopt;
    std::uint32_t duration = g_recogQueue.front();
    g_recogQueue.pop_front();
    return duration;
}

}  // namespace

int RecognitionThreadProc() {
    if (GetHost().raiseThreadPriority)
        GetHost().raiseThreadPriority();
    if (GetHost().keyboard)
        GetHost().keyboard->Prepare();
    while (g_bCaptureRunning) {
        g_evEdgeData.Wait();
        // The flag may have been cleared during the wait; what is still queued then stays
        // unprocessed.
        if (!g_bCaptureRunning)
            break;
        // One wake can stand for several durations, since setting an event that is already set
        // adds nothing, so the queue is drained before the next wait.
        while (std::optional<std::uint32_t> duration = TakeQueuedDuration()) {
            ProcessDuration(*duration);
            MarkProcessed();
        }
    }
    return 1;
}

std::uint64_t ProcessedDurationCount() {
    std::lock_guard lock(g_processedMutex);
    return g_processedDurations;
}

void WaitUntilProcessed(std::uint64_t count) {
    std::unique_lock lock(g_processedMutex);
    g_processedChanged.wait(
        lock, [count] { return g_processedDurations >= count || !g_bCaptureRunning; });
}

void WakeProcessedWaiters() {
    // Without the lock, the notification could fall between a waiter's check of the flag and its
    // sleep, and be lost.
    std::lock_guard lock(g_processedMutex);
    g_processedChanged.notify_all();
}

void ResetRecognitionQueue() {
    g_bCaptureRunning = 1;
    g_evEdgeData.Reset();
    {
        std::lock_guard lock(g_csRecog);
        g_recogQueue.clear();
    }
    std::lock_guard lock(g_processedMutex);
    g_processedDurations = 0;
}
