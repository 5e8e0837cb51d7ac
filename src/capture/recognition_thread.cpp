#include "capture/recognition_thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <optional>

#include "core/host.h"
#include "core/keyboard_injector.h"
#include "recognition/press_tracker.h"
#include "recognition/recognition_worker.h"

AutoResetEvent g_evEdgeData;
std::mutex g_csRecog;
std::deque<std::uint32_t> g_recogQueue;
std::atomic<int> g_bCaptureRunning{1};
std::atomic<int> g_bInputEnded{0};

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

// Waits for the next duration; when a press waits for the silence after its frame, only until
// then, and tells the presses how long the line stayed quiet.
void WaitForDurations(std::chrono::steady_clock::time_point lastEdge) {
    std::optional<std::uint64_t> deadline = QuietDeadline();
    if (!deadline) {
        g_evEdgeData.Wait();
        return;
    }
    const std::uint64_t quiet = *deadline - std::min(*deadline, RecognitionClock());
    if (g_evEdgeData.WaitUntil(lastEdge + std::chrono::microseconds(quiet)))
        return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - lastEdge);
    PassQuietTime(RecognitionClock() + static_cast<std::uint64_t>(elapsed.count()));
}

void ProcessQueuedDurations(std::chrono::steady_clock::time_point& lastEdge) {
    while (std::optional<std::uint32_t> duration = TakeQueuedDuration()) {
        ProcessDuration(*duration);
        lastEdge = std::chrono::steady_clock::now();
        MarkProcessed();
    }
}

}  // namespace

void QueueEndOfInput() {
    g_bInputEnded = 1;
    g_evEdgeData.Set();
}

int RecognitionThreadProc() {
    if (GetHost().raiseThreadPriority)
        GetHost().raiseThreadPriority();
    if (GetHost().keyboard)
        GetHost().keyboard->Prepare();
    auto lastEdge = std::chrono::steady_clock::now();
    while (g_bCaptureRunning) {
        WaitForDurations(lastEdge);
        if (!g_bCaptureRunning)
            break;
        ProcessQueuedDurations(lastEdge);
        if (g_bInputEnded.exchange(0)) {
            ProcessQueuedDurations(lastEdge);  // what was queued just before the end
            EndPresses();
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
    g_bInputEnded = 0;
    g_evEdgeData.Reset();
    {
        std::lock_guard lock(g_csRecog);
        g_recogQueue.clear();
    }
    std::lock_guard lock(g_processedMutex);
    g_processedDurations = 0;
}
