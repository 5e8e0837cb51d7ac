#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Starting and reaping the children the launcher creates. Every child gets normal scheduling
// (never a worker's real-time policy), an empty signal mask with default handlers, a session of
// its own, the program's working directory and environment, and no descriptor besides standard
// input, output and error. No shell is ever involved.

struct SpawnResult {
    int error = 0;  // 0 when the child started, else the errno of the failure
    pid_t pid = -1;
};

// Starts file with the argument vector args (args[0] included). searchPath: file is a name looked
// up on PATH; otherwise it is a path, relative ones taken from the working directory. A
// workingFolder that is not empty is the child's working directory instead of the program's.
SpawnResult SpawnChild(const std::string& file, const std::vector<std::string>& args,
                       bool searchPath, const std::string& workingFolder = {});

// Waits at most `limit` for the child to end and returns its wait status; nothing when it is
// still running (the caller then hands it to ReapChildLater).
std::optional<int> WaitForChild(pid_t pid, std::chrono::milliseconds limit);

// Collects the child's exit status in the background once it ends, so it never stays a zombie.
void ReapChildLater(pid_t pid);
