#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/folder_contents.h"

// Runs a program (looked up on PATH) with its argument vector in `folder`, its standard input
// read from `input` and its output collected; exitCode is -1 when it did not exit by itself.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// In a child process: becomes the program (looked up on PATH) with its argument vector, or ends
// with 127.
[[noreturn]] inline void ExecProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

inline ProgramRun RunProgram(const std::vector<std::string>& arguments,
                             const std::filesystem::path& folder,
                             const std::string& input = "/dev/null") {
    char outName[] = "/tmp/zorvane-out-XXXXXX", errName[] = "/tmp/zorvane-err-XXXXXX";
    int out = mkstemp(outName), err = mkstemp(errName);
    ProgramRun run;
    pid_t child = fork();
    if (child == 0) {
        int in = open(input.c_str(), O_RDONLY);
        if (in < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        ExecProgram(arguments);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    close(out);
    close(err);
    run.out = ReadWholeFile(outName);
    run.err = ReadWholeFile(errName);
    unlink(outName);
    unlink(errName);
    return run;
}
