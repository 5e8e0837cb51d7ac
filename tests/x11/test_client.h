#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A helper process started by a test (the X test client, xdotool, xkbcomp), whose standard
// output is read line by line. Waits are bounded; the process is ended with the object.
class TestProcess {
  public:
    explicit TestProcess(std::vector<std::string> arguments);
    ~TestProcess();
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    // The first line not taken yet that starts with the prefix, waiting up to the limit; the
    // lines before it are taken too. Nothing when no such line came in time.
    std::optional<std::string> WaitForLine(const std::string& prefix,
                                           std::chrono::milliseconds limit = kDefaultWait);

    // The next count lines that start with one of the prefixes "press " or "release ",
    // waiting up to the limit for them; fewer when they did not come.
    std::vector<std::string> KeyLines(std::size_t count,
                                      std::chrono::milliseconds limit = kDefaultWait);

    // Asks the process to end (SIGTERM) and waits for it; returns its exit status.
    int Stop();

    // Waits for the process to end by itself; its exit code, or -1.
    int Wait(std::chrono::milliseconds limit = kDefaultWait);

    static constexpr std::chrono::milliseconds kDefaultWait{5000};

  private:
    bool ReadMore(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
};

#ifdef ZORVANE_X11_TEST_CLIENT
// The path of the test client program: the X one, or its Wayland stand-in, as the test program
// that includes this was built with.
inline std::string TestClientPath() {
    return ZORVANE_X11_TEST_CLIENT;
}
#endif

// Runs a program to its end (bounded); true when it exited with 0.
bool RunProgram(std::vector<std::string> arguments);

// The window id of a test client's "ready ID" line.
unsigned long ReadyWindow(TestProcess& client);
