#include "capture/edge_capture.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "capture/learning.h"
#include "capture/recognition_thread.h"
#include "core/clock.h"
#include "core/host.h"
#include "core/keyboard_injector.h"
#include "core/main_window_host.h"
#include "core/message_host.h"
#include "core/recognition_window.h"
#include "recognition/press_tracker.h"
#include "recognition/recognition_worker.h"
#include "settings/settings_in_force.h"

std::unique_ptr<EdgeSource> g_hCommPort;

namespace {

std::thread g_captureThread;
std::thread g_recognitionThread;

// Set when the capture thread has left its loop; guarded for the bounded waits.
std::mutex g_captureEndMutex;
std::condition_variable g_captureEndChanged;
bool g_captureEnded = true;
// Set when the capture thread ended on a failure of its receiver.
std::atomic<bool> g_captureFailed{false};

// Why there is no working receiver; written by start-up and the capture thread, read by the
// window, under its mutex.
std::mutex g_receiverProblemMutex;
std::string g_receiverProblem;

void SetReceiverProblem(std::string problem) {
    {
        std::lock_guard lock(g_receiverProblemMutex);
        g_receiverProblem = std::move(problem);
    }
    if (g_pMainDialog)
        g_pMainDialog->ReceiverChanged();
}

// The failure on the capture thread: shown, and kept for the window.
void CaptureFails(const std::string& message, std::string problem) {
    ShowMessage(message);
    g_captureFailed = true;
    SetReceiverProblem(std::move(problem));
}

std::atomic<std::uint64_t> g_queuedDurations{0};

void MarkCaptureEnded(bool ended) {
    {
        std::lock_guard lock(g_captureEndMutex);
        g_captureEnded = ended;
    }
    g_captureEndChanged.notify_all();
}

void RaisePriority() {
    if (GetHost().raiseThreadPriority)
        GetHost().raiseThreadPriority();
}

std::uint32_t NextTimestamp(const Edge& edge, std::uint32_t previous) {
    return edge.elapsed ? previous + *edge.elapsed : ReadMicroseconds();
}

void HandOver(std::uint32_t duration, bool forRecognition, Recognition recognition) {
    // While a key is learned its presses go to the learning only: no command runs.
    const bool learning = g_bLearning != 0;
    if (learning) {
        // A key keeps no more durations than recognition compares (the quiet time before the
        // burst comes first); the count of changes goes on.
        std::lock_guard lock(g_csLearn);
        if (g_learnQueue.size() <= RecognitionWindow::kCapacity)
            g_learnQueue.push_back(duration);
    }
    if (g_nEdgeCount != 0 && forRecognition && !learning) {
        if (recognition == Recognition::OnCaptureThread) {
            ProcessDuration(duration);
        } else {
            {
                std::lock_guard lock(g_csRecog);
                g_recogQueue.push_back(duration);
            }
            ++g_queuedDurations;
            g_evEdgeData.Set();
        }
    }
    ++g_nEdgeCount;
}

// The presses still waiting for the silence after them are decided: nothing more comes.
void EndOfInput(Recognition recognition) {
    if (recognition == Recognition::OnCaptureThread) {
        EndPresses();
    } else if (recognition == Recognition::Worker) {
        ++g_queuedDurations;
        QueueEndOfInput();
    }
}

}  // namespace

void OpenCapturePort(const std::string& portName) {
    if (portName.empty() && !g_strReceiverProblem.empty()) {
        SetReceiverProblem(g_strReceiverProblem);  // the settings reader has said so
        return;
    }
    std::unique_ptr<EdgeSource> source;
    if (GetHost().receivers)
        source = GetHost().receivers->OpenPort(portName, g_dwCommMask);
    if (!source) {
        const std::string message = "Unable to open port " + portName;
        const std::string reason =
            GetHost().receivers ? GetHost().receivers->LastFailure() : std::string();
        ShowMessage(message);
        SetReceiverProblem(reason.empty() ? message : reason);
        return;
    }
    StartCapture(std::move(source), Recognition::Worker);
}

void StartCapture(std::unique_ptr<EdgeSource> source, Recognition recognition) {
    if (g_captureThread.joinable() || g_recognitionThread.joinable()) {
        StopCapture();  // one receiver at a time
        CloseCapturePort();
    }
    g_hCommPort = std::move(source);
    g_bCaptureRunning = 1;
    g_nEdgeCount = 0;  // the first change of this run measures nothing
    g_captureFailed = false;
    SetReceiverProblem({});
    MarkCaptureEnded(false);
    EdgeSource* receiver = g_hCommPort.get();
    g_captureThread =
        std::thread([receiver, recognition] { CaptureThreadProc(*receiver, recognition); });
    if (recognition == Recognition::Worker)
        g_recognitionThread = std::thread(RecognitionThreadProc);
}

int CaptureThreadProc(EdgeSource& source, Recognition recognition) {
    RaisePriority();
    if (recognition == Recognition::OnCaptureThread && GetHost().keyboard)
        GetHost().keyboard->Prepare();  // this thread types
    if (!source.Start()) {
        CaptureFails("Unable to set mask", source.Name() + ": its line cannot be watched");
        MarkCaptureEnded(true);
        return 1;
    }
    std::uint32_t previous = 0;
    while (g_bCaptureRunning) {
        Edge edge = source.WaitForEdge();
        if (!g_bCaptureRunning)
            break;
        if (edge.kind == Edge::Kind::End) {
            EndOfInput(recognition);
            break;
        }
        if (edge.kind == Edge::Kind::Failed) {
            const std::string failure = source.FailureMessage();
            CaptureFails(failure, failure);
            break;
        }
        if (edge.kind != Edge::Kind::Change)
            continue;
        if (g_pMainDialog && !g_pMainDialog->IsIndicatorActive())
            g_pMainDialog->StartIndicatorBlink();
        std::uint32_t now = NextTimestamp(edge, previous);
        std::uint32_t duration = static_cast<std::uint32_t>(
            std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(now - previous))));
        HandOver(duration, !edge.afterGap, recognition);
        previous = now;
    }
    MarkCaptureEnded(true);
    return 1;
}

void StopCapture() {
    g_bCaptureRunning = 0;
    WakeProcessedWaiters();  // a receiver pacing itself with the worker must not wait on
    if (g_hCommPort) {
        std::unique_lock lock(g_captureEndMutex);
        while (!g_captureEnded) {
            lock.unlock();
            g_hCommPort->Release();
            lock.lock();
            g_captureEndChanged.wait_for(lock, std::chrono::milliseconds(20),
                                         [] { return g_captureEnded; });
        }
    }
    g_evEdgeData.Set();
    if (g_captureThread.joinable())
        g_captureThread.join();
    if (g_recognitionThread.joinable())
        g_recognitionThread.join();
}

void CloseCapturePort() {
    g_hCommPort.reset();
}

std::uint32_t ReadMicroseconds() {
    Clock* clock = GetHost().clock;
    if (!clock)
        return 0;
    std::int64_t counter = clock->Counter();
    std::int64_t countsPerUnit = clock->Frequency() / 1000000;
    if (countsPerUnit < 1)
        countsPerUnit = 1;  // a counter slower than 1 MHz: one tick is one unit
    return static_cast<std::uint32_t>(counter / countsPerUnit);
}

bool CaptureThreadEnded() {
    std::lock_guard lock(g_captureEndMutex);
    return g_captureEnded;
}

std::string ReceiverProblem() {
    std::lock_guard lock(g_receiverProblemMutex);
    return g_receiverProblem;
}

bool CaptureFailed() {
    return g_captureFailed;
}

bool WaitForCaptureThreadEnd(std::chrono::milliseconds timeout) {
    std::unique_lock lock(g_captureEndMutex);
    return g_captureEndChanged.wait_for(lock, timeout, [] { return g_captureEnded; });
}

std::uint64_t QueuedDurationCount() {
    return g_queuedDurations;
}

void ResetCapture() {
    g_hCommPort.reset();
    g_queuedDurations = 0;
    g_captureFailed = false;
    {
        std::lock_guard lock(g_receiverProblemMutex);
        g_receiverProblem.clear();
    }
    std::lock_guard lock(g_captureEndMutex);
    g_captureEnded = true;
}
