#pragma once

#include "core/host.h"
#include "platform/linux/devices/launcher.h"
#include "platform/linux/devices/parport_device.h"
#include "platform/linux/files/posix_file_store.h"
#include "platform/linux/receivers/clock_monotonic.h"
#include "platform/linux/receivers/receiver_opener.h"
#include "platform/linux/session/backend_choice.h"
#include "platform/linux/session/system_backends.h"

// This system's side of the engine's host, put together here for both programs. A program adds
// its messages and, where it prints actions instead of doing them, its own actions.

// The clock, the file store, this system's receivers and the thread priority.
struct SystemServices {
    MonotonicClock clock;
    PosixFileStore files;  // the program sets how a wait for the installation's lock is told
    LinuxReceiverOpener receivers;

    // A host with these and the messages; `receivers` replaces this system's when given.
    Host MakeHost(MessageHost* messages, ReceiverOpener* otherReceivers = nullptr);
};

// Typing, windows, launching and the parallel port as the session's choice of backends says,
// made for the program's lifetime.
class SystemActions {
  public:
    explicit SystemActions(const BackendChoice& choice) : backends_(choice) {}

    // Puts the four into the host.
    void PutInto(Host& host);
    // The windows of the backend that finds them, for choosing one by hand.
    WindowLister* WindowList() const { return backends_.WindowList(); }

  private:
    SystemBackends backends_;
    SystemLauncher launcher_;
    PpdevParallelPort parallelPort_;
};
