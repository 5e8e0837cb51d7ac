// Stop requests on Windows: the console's control events. Ctrl+C and Ctrl+Break stand for SIGINT;
// the console closed, logoff and shutdown for SIGTERM. For the last three the system ends the
// process once the handler returns, so the handler gives the command a few seconds to end first.

#include <windows.h>

#include <csignal>
#include <cstdlib>

#include "platform/stop_requests.h"

namespace {

void (*g_onRequest)(int) = nullptr;  // set once, before the handler is installed
HANDLE g_ended = nullptr;            // set at exit: the command has finished

void SignalEnded() {
    SetEvent(g_ended);
}

BOOL WINAPI OnControl(DWORD event) {
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    g_onRequest(interrupt ? SIGINT : SIGTERM);
    if (!interrupt)
        WaitForSingleObject(g_ended, 4500);
    return TRUE;
}

}  // namespace

void CatchStopRequests(void (*onRequest)(int signal)) {
    if (!g_ended) {
        g_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::atexit(SignalEnded);
    }
    g_onRequest = onRequest;
    SetConsoleCtrlHandler(OnControl, TRUE);
}
