#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "capture/edge_source.h"

// Capture: waits for changes of the receiver line on its own thread and turns the time between
// two changes into durations for the recognition worker and, while a key is learned, the learner.

// The open receiver; opened and closed on the user-interface thread (the CLI's main thread),
// waited on by the capture thread.
extern std::unique_ptr<EdgeSource> g_hCommPort;

// Opens the receiver named by the port setting (or a device path) through the host's opener
// and starts the capture and recognition threads. Shows "Unable to open port " + name when it
// cannot be opened; then no thread is started and ReceiverProblem() says why. No port name
// while the settings do not know the receiver (g_strReceiverProblem) opens nothing: the problem
// becomes ReceiverProblem(), without a message of its own.
void OpenCapturePort(const std::string& portName);

// Who recognises the durations: nobody started here (they wait in g_recogQueue; learning takes
// its own copy); the recognition worker on its own thread; or the capture thread itself, before
// it reads the next edge (for recordings replayed as fast as the engine takes them: no duration
// crosses a thread).
enum class Recognition { NotStarted, Worker, OnCaptureThread };

// Starts the capture thread on an open receiver and, for Recognition::Worker, the recognition
// thread. The first change it sees is a first change again: it measures nothing and is not
// queued.
void StartCapture(std::unique_ptr<EdgeSource> source,
                  Recognition recognition = Recognition::Worker);

// The capture thread's body; returns 1 when it ends.
int CaptureThreadProc(EdgeSource& source, Recognition recognition = Recognition::Worker);

// Ends capture: clears g_bCaptureRunning, releases the receiver's wait (again every 20 ms until
// the capture thread has left its loop), wakes the recognition worker and joins both threads.
void StopCapture();

// Closes the receiver (after StopCapture).
void CloseCapturePort();

// The current timestamp in units of the high-resolution counter (one microsecond when its
// frequency is a whole number of megahertz), low 32 bits.
std::uint32_t ReadMicroseconds();

// Whether the capture thread has ended by itself (the recording ended, the device failed), and a
// bounded wait for that.
bool CaptureThreadEnded();
bool WaitForCaptureThreadEnd(std::chrono::milliseconds timeout);
// Whether the capture thread of the last start ended on a failure of its receiver (its message
// was shown).
bool CaptureFailed();

// Why there is no working receiver, as "Unable to open port COM1" or with the device and the
// system's reason ("/dev/ttyS0: Permission denied"); empty while a receiver is open and its line
// watched, and before anything was opened.
std::string ReceiverProblem();

// Durations queued for recognition since the program started.
std::uint64_t QueuedDurationCount();

// No receiver, nothing queued or counted; no thread may be running.
void ResetCapture();
