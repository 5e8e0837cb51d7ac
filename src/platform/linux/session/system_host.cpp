// The host's assembly on Linux: the session's backends, the POSIX files, the kernel's receivers.

#include "platform/system_host.h"

#include "platform/linux/devices/launcher.h"
#include "platform/linux/devices/parport_device.h"
#include "platform/linux/devices/termination_signals.h"
#include "platform/linux/devices/thread_priority.h"
#include "platform/linux/receivers/clock_monotonic.h"
#include "platform/linux/receivers/receiver_opener.h"
#include "platform/linux/session/backend_choice.h"
#include "platform/linux/session/session_facts.h"
#include "platform/linux/session/system_backends.h"

SystemServices::SystemServices()
    : clock_(std::make_unique<MonotonicClock>()),
      receivers_(MakeSystemReceivers()),
      raiseThreadPriority_(RaiseCurrentThreadPriority),
      checkLaunchTarget_(CheckLaunchTarget) {}

namespace {

std::vector<std::string> ChoiceProblems(const BackendChoice& choice) {
    std::vector<std::string> problems = choice.problems;
    if (choice.session == "none" && choice.typing == TypingBackend::Uinput)
        problems.push_back(
            "no display (neither DISPLAY nor WAYLAND_DISPLAY is set): key combinations are typed "
            "on the virtual keyboard of /dev/uinput; target windows cannot be found");
    else if (choice.session == "none")
        problems.push_back(
            "no display (neither DISPLAY nor WAYLAND_DISPLAY is set): key combinations and "
            "target windows cannot be used" +
            (choice.uinputProblem.empty() ? "" : " (" + choice.uinputProblem + ")") +
            "; --dry-run shows them");
    return problems;
}

}  // namespace

// Members are built in the order declared and destroyed in reverse, so the backends are made first
// and go last.
struct SystemActions::Parts {
    explicit Parts(const BackendChoice& choice)
        : backends(choice), problems(ChoiceProblems(choice)) {}

    SystemBackends backends;
    SystemLauncher launcher;
    PpdevParallelPort parallelPort;
    std::vector<std::string> problems;
};

// The temporary choice lives until the constructor it is passed to has finished, so building the
// parts from it by reference is fine.
SystemActions::SystemActions() : SystemActions(ChooseBackends(ReadSessionFacts())) {}
SystemActions::SystemActions(const BackendChoice& choice)
    : parts_(std::make_unique<Parts>(choice)) {}
// Defined after Parts is complete, because the unique_ptr has to see the whole type to delete it.
SystemActions::~SystemActions() = default;

// The host gets plain pointers into parts_ and owns none of them, so this object must outlive the
// host's use of them.
void SystemActions::PutInto(Host& host) {
    host.keyboard = parts_->backends.Keyboard();
    host.windows = parts_->backends.Windows();
    host.launcher = &parts_->launcher;
    host.parallelPort = &parts_->parallelPort;
}

WindowLister* SystemActions::WindowList() const {
    return parts_->backends.WindowList();
}

const std::vector<std::string>& SystemActions::Problems() const {
    return parts_->problems;
}

std::unique_ptr<ReceiverOpener> MakeSystemReceivers() {
    return std::make_unique<LinuxReceiverOpener>();
}

// Reads the session anew and describes the resulting choice without creating a SystemBackends.
std::string DescribeSessionBackends() {
    return DescribeBackends(ChooseBackends(ReadSessionFacts()));
}

std::unique_ptr<ParallelPortDevice> MakeSystemParallelPort() {
    return std::make_unique<PpdevParallelPort>();
}

void PrepareProcess() {
    LetOversizedWritesFail();
}

// Keeps the program's name as element 0, so an argc of 3 gives three strings, two of them real
// arguments.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}
