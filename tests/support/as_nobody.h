#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs the body in a child process and returns the child's exit code, or -1 when it did not exit
// normally. The body's return value is the exit code.
inline int RunInChild(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the body in a child process as the unprivileged user 65534 (when the tests run as root,
// whom permission bits do not stop), as RunInChild does; 125 when the user cannot be changed.
inline int RunAsNobody(const std::function<int()>& body) {
    return RunInChild([&] {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            return 125;
        return body();
    });
}
