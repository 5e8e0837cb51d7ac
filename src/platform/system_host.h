#pragma once

#include <memory>
#include <string>
#include <vector>

#include "capture/edge_source.h"
#include "core/host.h"
#include "platform/system_file_store.h"

struct BackendChoice;  // the platform's choice of a backend for each capability
class Clock;
class MessageHost;
class ParallelPortDevice;
enum class LaunchOutcome;
class WindowLister;

// This system's side of the engine's host, put together by each platform for both programs. A
// program adds its messages and, where it prints actions instead of doing them, its own actions.

// The clock, the file store, this system's receivers, the thread priority and the check of a
// launch entry's text.
class SystemServices {
  public:
    SystemServices();
    ~SystemServices();

    // A host with these and the messages; `otherReceivers` replaces this system's when given.
    Host MakeHost(MessageHost* messages, ReceiverOpener* otherReceivers = nullptr);

    SystemFileStore files;  // the program sets how a wait for the installation's lock is told

  private:
    // Made by each system's constructor.
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<ReceiverOpener> receivers_;
    void (*raiseThreadPriority_)() = nullptr;
    LaunchOutcome (*checkLaunchTarget_)(const std::string& text) = nullptr;  // null: no check
};

// Typing, windows, launching and the parallel port as this session allows, made for the
// program's lifetime.
class SystemActions {
  public:
    // As the session's own choice says.
    SystemActions();
    explicit SystemActions(const BackendChoice& choice);
    ~SystemActions();

    // Puts the four into the host.
    void PutInto(Host& host);
    // The windows of the backend that finds them, for choosing one by hand.
    WindowLister* WindowList() const;
    // What keeps key combinations or target windows from working in this session, one sentence
    // each; none when nothing does.
    const std::vector<std::string>& Problems() const;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// This system's receivers, as the host's services have them.
std::unique_ptr<ReceiverOpener> MakeSystemReceivers();

// The backend chosen for typing and for windows in this session, and why, one line each.
std::string DescribeSessionBackends();

// The system's parallel port, for the availability test of the settings.
std::unique_ptr<ParallelPortDevice> MakeSystemParallelPort();

// Prepares the process before anything else runs: on Linux the D-Bus type registry's lifetime
// and writes beyond the file size limit that fail instead of ending the process; on Windows UTF-8
// and unchanged line ends on the console.
void PrepareProcess();

// The program's arguments in UTF-8: argv as it is on Linux; on Windows the command line's UTF-16
// arguments, whatever the code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);
