/*
 * Runs a child process with its standard output on a pipe and lets a test wait for particular
 * lines. ReadMore moves bytes from the pipe into pending_ and cuts them into lines_, while
 * WaitForLine and KeyLines walk those lines through the shared index taken_. A line once passed is
 * not seen again, so a test must wait for lines in the order they are printed. Stop and Wait reap
 * the child and set pid_ to -1, after which neither touches the process again.
 */
#include "test_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

TestProcess::TestProcess(std::vector<std::string> arguments) {
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of other children. If the pipe fails, pid_ and
    // output_ stay -1, so reads give nothing and Wait returns -1.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        // These pointers refer to the strings in arguments, which live until the constructor
        // returns, after the spawn.
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end, or read would not report end of file once
    // the child has gone.
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
}

TestProcess::~TestProcess() {
    Stop();
    if (output_ >= 0) {
        close(output_);
    }
}

// Does one poll and at most one read, so true means that bytes came, not that a line is complete.
// Callers loop until they have what they need.
bool TestProcess::ReadMore(std::chrono::steady_clock::time_point deadline) {
    auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (output_ < 0 || remaining.count() <= 0) {
        return false;
    }
    pollfd watched{output_, POLLIN, 0};
    if (poll(&watched, 1, static_cast<int>(remaining.count())) <= 0) {
        return false;
    }
    char buffer[4096];
    ssize_t count = read(output_, buffer, sizeof buffer);
    if (count <= 0) {
        return false;
    }
    pending_.append(buffer, static_cast<std::size_t>(count));
    // A read can end in the middle of a line: "press a\nrel" yields the line "press a" and leaves
    // "rel" for the next read.
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        lines_.push_back(pending_.substr(0, end));
        pending_.erase(0, end + 1);
    }
    return true;
}

std::optional<std::string> TestProcess::WaitForLine(const std::string& prefix,
                                                    std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        while (taken_ < lines_.size()) {
            const std::string& line = lines_[taken_++];
            if (line.starts_with(prefix)) {
                return line;
            }
        }
    } while (ReadMore(deadline));
    return std::nullopt;
}

std::vector<std::string> TestProcess::KeyLines(std::size_t count, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    std::vector<std::string> keys;
    do {
        // Stops at count, leaving later lines for the next call; other lines met on the way are
        // dropped.
        while (taken_ < lines_.size() && keys.size() < count) {
            const std::string& line = lines_[taken_++];
            if (line.starts_with("press ") || line.starts_with("release ")) {
                keys.push_back(line);
            }
        }
    } while (keys.size() < count && ReadMore(deadline));
    return keys;
}

int TestProcess::Stop() {
    if (pid_ <= 0) {
        return -1;
    }
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // This is the status as waitpid stores it; Wait decodes its own into an exit code.
    return status;
}

int TestProcess::Wait(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
        int status = 0;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // A process that outlives the limit is ended here and reported as -1, the same as one
        // killed by a signal.
        if (std::chrono::steady_clock::now() >= deadline) {
            Stop();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

bool RunProgram(std::vector<std::string> arguments) {
    TestProcess process(std::move(arguments));
    return process.Wait() == 0;
}

unsigned long ReadyWindow(TestProcess& client) {
    std::optional<std::string> line = client.WaitForLine("ready ");
    // Skips the six characters of "ready ". 0 is no valid window id, so callers test for it.
    return line ? std::stoul(line->substr(6)) : 0;
}
