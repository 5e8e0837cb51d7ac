#include "platform/linux/devices/launcher_spawn.h"

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace {

// The spawn attributes and file actions every child gets.
class SpawnSettings {
  public:
    SpawnSettings() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);

        sigset_t noSignals;
        sigset_t allSignals;
        sigemptyset(&noSignals);
        sigfillset(&allSignals);
        posix_spawnattr_setsigmask(&attributes, &noSignals);
        posix_spawnattr_setsigdefault(&attributes, &allSignals);

        sched_param normal{};
        normal.sched_priority = 0;
        posix_spawnattr_setschedpolicy(&attributes, SCHED_OTHER);
        posix_spawnattr_setschedparam(&attributes, &normal);

        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                  POSIX_SPAWN_SETSCHEDULER | POSIX_SPAWN_SETSID);

        // Every descriptor of the program is opened close-on-exec; this also drops any that a
        // library opened without the flag.
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
};

// A reaper thread inherits the scheduling of the thread that launched; it only waits, so it
// gives up a real-time policy first.
void UseNormalScheduling() {
    sched_param normal{};
    normal.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
}

}  // namespace

SpawnResult SpawnChild(const std::string& file, const std::vector<std::string>& args,
                       bool searchPath, const std::string& workingFolder) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    SpawnSettings settings;
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&settings.actions, workingFolder.c_str());
    SpawnResult result;
    if (searchPath)
        result.error = posix_spawnp(&result.pid, file.c_str(), &settings.actions,
                                    &settings.attributes, argv.data(), environ);
    else
        result.error = posix_spawn(&result.pid, file.c_str(), &settings.actions,
                                   &settings.attributes, argv.data(), environ);
    return result;
}

std::optional<int> WaitForChild(pid_t pid, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return status;
        if (ended == -1 && errno != EINTR)
            return std::nullopt;  // not our child any more: nothing left to wait for
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ReapChildLater(pid_t pid) {
    try {
        std::thread([pid] {
            UseNormalScheduling();
            while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: collect it now if it has already ended.
        waitpid(pid, nullptr, WNOHANG);
    }
}
