// The host's assembly on Windows: SendInput, top-level windows, ShellExecute, the Win32 files and
// the COM ports. The parallel port is not reachable from a user program.

#include "platform/system_host.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "core/clock.h"
#include "platform/win32/devices/no_parallel_port.h"
#include "platform/win32/devices/shell_launcher.h"
#include "platform/win32/input/send_input_keyboard.h"
#include "platform/win32/receivers/receiver_opener.h"
#include "platform/win32/session/backend_choice.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows/top_window_finder.h"
#include "platform/win32/windows/top_window_lister.h"

namespace {

// The performance counter, as the line's edges were always timed on Windows.
class PerformanceCounterClock : public Clock {
  public:
    // Ticks mean something only with Frequency: at 10,000,000 ticks a second, a difference of
    // 5,000 is half a millisecond.
    std::int64_t Counter() override {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        return now.QuadPart;
    }
    std::int64_t Frequency() override {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        return frequency.QuadPart;
    }
};

// Raises the calling thread, so it has to run on the thread that needs the priority. A refusal is
// ignored and leaves the priority as it was.
void RaiseThreadPriority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
}

}  // namespace

SystemServices::SystemServices()
    : clock_(std::make_unique<PerformanceCounterClock>()),
      receivers_(MakeSystemReceivers()),
      raiseThreadPriority_(RaiseThreadPriority) {}

struct SystemActions::Parts {
    SendInputKeyboard keyboard;
    TopWindowFinder windows;
    TopWindowLister windowList;
    ShellLauncher launcher;
    NoParallelPort parallelPort;
    std::vector<std::string> problems;
};

SystemActions::SystemActions() : parts_(std::make_unique<Parts>()) {}
// The choice is not looked at: a dry-run choice builds the same parts as the default constructor.
SystemActions::SystemActions(const BackendChoice&) : SystemActions() {}
SystemActions::~SystemActions() = default;

// The host only borrows these pointers; they dangle once this SystemActions is destroyed.
void SystemActions::PutInto(Host& host) {
    host.keyboard = &parts_->keyboard;
    host.windows = &parts_->windows;
    host.launcher = &parts_->launcher;
    host.parallelPort = &parts_->parallelPort;
}

// Also borrowed from parts_, so the caller must not delete it.
WindowLister* SystemActions::WindowList() const {
    return &parts_->windowList;
}

const std::vector<std::string>& SystemActions::Problems() const {
    return parts_->problems;
}

std::unique_ptr<ReceiverOpener> MakeSystemReceivers() {
    return std::make_unique<Win32ReceiverOpener>();
}

// A default BackendChoice has dryRun false, so this describes the real backends whatever options
// the program was given.
std::string DescribeSessionBackends() {
    return DescribeBackends(BackendChoice{});
}

std::unique_ptr<ParallelPortDevice> MakeSystemParallelPort() {
    return std::make_unique<NoParallelPort>();
}

void PrepareProcess() {
    // Output is UTF-8 with line ends as written, byte for byte what the Linux build prints.
    SetConsoleOutputCP(CP_UTF8);
    // In text mode the C runtime would turn CR LF into LF on input and take a Ctrl+Z byte as the
    // end, which would damage binary data.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    // The wide command line is split again because argv is in the ANSI code page, which cannot
    // hold every character. If the split fails, argv is used as it came.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(Narrow(wide[i]));
    // The array and its strings are one block, freed once, after the copies are made.
    LocalFree(wide);
    return arguments;
}
