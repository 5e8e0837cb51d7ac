/*
 * Turns SIGTERM and SIGINT into bytes on a pipe that an event loop can poll. The pipe must exist
 * and g_writeEnd be set before the handlers are installed, since a signal may arrive at once.
 */
#include "platform/linux/devices/termination_signals.h"

#include "platform/stop_requests.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

int g_writeEnd = -1;

extern "C" void OnTerminationSignal(int) {
    // write may change errno, which the interrupted code could be about to read.
    int savedErrno = errno;
    char byte = 1;
    [[maybe_unused]] ssize_t written = write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

int WatchTerminationSignals() {
    int ends[2];
    // Non-blocking at both ends: a full pipe cannot hang the handler, and draining ends when the
    // pipe is empty.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    g_writeEnd = ends[1];
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return ends[0];
}

void DrainTerminationSignals(int descriptor) {
    char buffer[64];
    while (read(descriptor, buffer, sizeof buffer) > 0) {
    }
}

void LetOversizedWritesFail() {
    signal(SIGXFSZ, SIG_IGN);
}

void CatchStopRequests(void (*onRequest)(int signal)) {
    signal(SIGINT, onRequest);
    signal(SIGTERM, onRequest);
}
