#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "core/auto_reset_event.h"

// The recognition worker's thread: takes the durations capture queued, one at a time, to the
// recognition (recognition/recognition_worker.h), until capture stops.

// The queue between the capture thread, which appends and sets g_evEdgeData after each duration,
// and the worker, which takes. New clears it (learning).
extern AutoResetEvent g_evEdgeData;
extern std::mutex g_csRecog;                    // guards g_recogQueue
extern std::deque<std::uint32_t> g_recogQueue;  // capture appends; the recognition worker takes
// Both workers loop while it is set; StopCapture clears it (user-interface thread).
extern std::atomic<int> g_bCaptureRunning;
// Set by the capture thread when its input ended (a recording played to its end), after its
// last duration was queued; the worker clears it when it has decided every waiting press.
extern std::atomic<int> g_bInputEnded;

// From the capture thread: the input ended; counts as one more duration to process.
void QueueEndOfInput();

// The thread's body; returns 1 when it ends.
int RecognitionThreadProc();

// Durations the worker has finished with, and a wait until it has finished with `count` or
// capture is stopping.
std::uint64_t ProcessedDurationCount();
void WaitUntilProcessed(std::uint64_t count);

// Ends the waits above once g_bCaptureRunning is cleared.
void WakeProcessedWaiters();

// The queue empty, nothing processed, the event reset, running set again (with ResetCapture,
// which counts nothing queued).
void ResetRecognitionQueue();
