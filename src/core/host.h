#pragma once

#include <string>

// The engine reaches the user and the system only through these interfaces. Each program sets
// its implementations once at start-up (SetHost); tests set recording ones. Each interface has
// a header of its own (core/message_host.h, core/main_window_host.h, core/keyboard_injector.h,
// core/window_finder.h, core/application_launcher.h, core/parallel_port_device.h, core/clock.h,
// core/file_store.h, core/press_listener.h, capture/edge_source.h): a file includes those
// it calls through, so that a change to one interface rebuilds only its users.

class MessageHost;
class KeyboardInjector;
class WindowFinder;
class ApplicationLauncher;
class ParallelPortDevice;
class Clock;
class ReceiverOpener;
class FileStore;
class PressListener;
enum class LaunchOutcome;

struct Host {
    MessageHost* messages = nullptr;
    KeyboardInjector* keyboard = nullptr;
    WindowFinder* windows = nullptr;
    ApplicationLauncher* launcher = nullptr;
    ParallelPortDevice* parallelPort = nullptr;
    Clock* clock = nullptr;
    ReceiverOpener* receivers = nullptr;
    FileStore* files = nullptr;
    PressListener* presses = nullptr;  // told of every recognised frame; may be null
    // Whether a launch entry's text names a file, or a program that can be found, as OpenFile
    // would: Opened when it does, else the outcome a press would give. Null: nothing is checked.
    LaunchOutcome (*checkLaunchTarget)(const std::string& text) = nullptr;
    // Gives the calling worker thread real-time priority where the process may use it.
    void (*raiseThreadPriority)() = nullptr;
};

// Set once at start-up, before any worker thread starts.
void SetHost(const Host& host);
const Host& GetHost();
