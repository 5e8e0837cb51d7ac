// The desktop program's start-up, measured from outside as a user sees it: from starting the
// process to the first frame of the window on the screen, and the program's resident memory
// once it is up. Run it on an X server (xvfb-run -a bench/bench_window); the window must be
// the only one at the top left of the screen. The time depends on how busy the machine is; the
// program's own processor time until its first frame does much less.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A point inside the first page that the skin paints in the page colour.
constexpr int kProbeX = 323, kProbeY = 300;
constexpr unsigned long kPageColour = 0x545973;  // red 84, green 89, blue 115

unsigned long ScreenPixel(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// The processor time the program has used so far, user and system, in milliseconds.
double ProcessorMilliseconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {  // field 3 is the state
        if (index == 14)
            user = std::stoll(field);
        if (index == 15) {
            system = std::stoll(field);
            break;
        }
    }
    return double(user + system) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double ResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

pid_t StartProgram() {
    std::string recording = std::string(DEMO_FOLDER) + "/presses.rec";
    const char* argv[] = {ZORVANE, "--replay", recording.c_str(), "--dry-run", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, DEMO_FOLDER);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, ZORVANE, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void StopProgram(Display* display, pid_t pid) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    while (ScreenPixel(display, kProbeX, kProbeY) == kPageColour)  // the window has gone
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void BM_StartToFirstFrame(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    double residentMiB = 0, processorMs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        pid_t pid = StartProgram();
        while (ScreenPixel(display, kProbeX, kProbeY) != kPageColour) {
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        processorMs += ProcessorMilliseconds(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        residentMiB = std::max(residentMiB, ResidentMiB(pid));
        StopProgram(display, pid);
    }
    state.counters["resident_MiB"] = residentMiB;
    // The program's own processor time until its first frame: what the start-up costs on a
    // machine that is not busy with anything else.
    state.counters["processor_ms"] = processorMs / double(state.iterations());
    XCloseDisplay(display);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
