/*
 * Keeps an error record for each registered connection and routes Xlib's process-wide error
 * callbacks to it. Registration installs the handlers and adds a record, a trap arms that record
 * and reads the first error from it, and unregistering removes it. The records are shared by all
 * threads under one mutex, which the handlers take too, so no code may hold it while calling Xlib
 * functions that can report an error.
 */
#include "platform/linux/x11/x11_error_trap.h"

#include <map>
#include <mutex>

namespace {

struct ConnectionErrors {
    bool trapping = false;
    unsigned long firstSerial = 0;  // the first request the trap watches
    int firstError = 0;
    bool lost = false;
};

// Never destroyed: connections may close while the program ends.
std::mutex& g_errorsMutex = *new std::mutex;
std::map<Display*, ConnectionErrors>& g_connections = *new std::map<Display*, ConnectionErrors>;
XErrorHandler g_previousHandler = nullptr;
XIOErrorHandler g_previousIOHandler = nullptr;
std::once_flag g_installOnce;

int HandleX11Error(Display* display, XErrorEvent* error) {
    {
        std::lock_guard lock(g_errorsMutex);
        auto found = g_connections.find(display);
        if (found != g_connections.end()) {
            ConnectionErrors& errors = found->second;
            // Errors arrive later than the requests that caused them. With firstSerial 120, an
            // error for request 118 belongs to work done before the trap and is passed over. Once
            // firstError is set, later errors leave it alone.
            if (errors.trapping && errors.firstError == 0 && error->serial >= errors.firstSerial) {
                errors.firstError = error->error_code;
            }
            return 0;
        }
    }
    return g_previousHandler ? g_previousHandler(display, error) : 0;
}

int HandleX11IOError(Display* display) {
    {
        std::lock_guard lock(g_errorsMutex);
        auto found = g_connections.find(display);
        if (found != g_connections.end()) {
            found->second.lost = true;
            return 0;
        }
    }
    return g_previousIOHandler ? g_previousIOHandler(display) : 0;
}

// Called after the handler above; Xlib's own would end the process.
void KeepRunning(Display*, void*) {}

}  // namespace

void RegisterX11Connection(Display* display) {
    // Installing twice would save these handlers as their own predecessors, and an error on an
    // unregistered connection would then call itself without end.
    std::call_once(g_installOnce, [] {
        g_previousHandler = XSetErrorHandler(HandleX11Error);
        g_previousIOHandler = XSetIOErrorHandler(HandleX11IOError);
    });
    XSetIOErrorExitHandler(display, KeepRunning, nullptr);
    std::lock_guard lock(g_errorsMutex);
    g_connections[display] = ConnectionErrors{};
}

bool X11ConnectionLost(Display* display) {
    std::lock_guard lock(g_errorsMutex);
    auto found = g_connections.find(display);
    return found != g_connections.end() && found->second.lost;
}

void UnregisterX11Connection(Display* display) {
    std::lock_guard lock(g_errorsMutex);
    g_connections.erase(display);
}

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
    // The serial the next request will get, so the trap covers that request and the ones after it.
    unsigned long next = NextRequest(display_);
    std::lock_guard lock(g_errorsMutex);
    auto found = g_connections.find(display_);
    if (found != g_connections.end()) {
        found->second = ConnectionErrors{true, next, 0};
    }
}

X11ErrorTrap::~X11ErrorTrap() {
    std::lock_guard lock(g_errorsMutex);
    auto found = g_connections.find(display_);
    if (found != g_connections.end()) {
        found->second.trapping = false;
    }
}

int X11ErrorTrap::Sync() {
    // Must come before the lock: the error handler runs inside XSync on this thread and takes the
    // same mutex, which is not recursive.
    XSync(display_, False);
    std::lock_guard lock(g_errorsMutex);
    auto found = g_connections.find(display_);
    return found == g_connections.end() ? 0 : found->second.firstError;
}
