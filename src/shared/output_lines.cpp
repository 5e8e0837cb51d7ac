#include "shared/output_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

bool g_flushEachLine = true;  // set once by the program before it prints

// The reason the first failed flush gave; lines are flushed on the recognition thread too.
std::mutex g_failureMutex;
std::string g_failure;  // guarded by g_failureMutex

void Flush() {
    if (std::fflush(stdout) == 0)
        return;
    const int error = errno;
    std::lock_guard lock(g_failureMutex);
    if (g_failure.empty())
        g_failure = std::strerror(error);
}

}  // namespace

void FlushEachLine(bool on) {
    g_flushEachLine = on;
}

void FinishOutputLine() {
    if (g_flushEachLine)
        Flush();
}

bool OutputFailed() {
    return std::ferror(stdout) != 0;
}

std::optional<std::string> FinishOutput() {
    Flush();
    if (!OutputFailed())
        return std::nullopt;
    std::lock_guard lock(g_failureMutex);
    return g_failure;
}
