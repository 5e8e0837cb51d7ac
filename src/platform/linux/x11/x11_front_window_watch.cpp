#include "platform/linux/x11/x11_front_window_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/linux/unique_fd.h"
#include "platform/linux/x11/x11_error_trap.h"
#include "platform/linux/x11/x11_window_properties.h"

struct X11FrontWindowWatch::State {
    Changed changed;
    Display* display = nullptr;
    UniqueFd wakeFd;
    std::atomic<bool> stopping = false;
    Atom activeWindow = 0;
    Atom netName = 0;
    Atom name = 0;
    Window front = 0;  // whose title changes are selected; the watch thread's only
    std::optional<FrontWindow> reported;
    std::thread thread;

    ~State() {
        if (display) {
            UnregisterX11Connection(display);
            XCloseDisplay(display);
        }
    }

    // Follows the title of the window in front only: another window's title does not matter.
    void SelectTitleOf(Window window) {
        if (window == front)
            return;
        X11ErrorTrap trap(display);  // the window left may be gone already
        if (front != 0)
            XSelectInput(display, front, NoEventMask);
        if (window != 0)
            XSelectInput(display, window, PropertyChangeMask);
        trap.Sync();
        front = window;
    }

    void Report() {
        Window window = ActiveWindow(display);
        SelectTitleOf(window);
        FrontWindow now;
        if (window != 0)
            now = {window, WindowClassOf(display, window).value_or(""),
                   WindowTitleOf(display, window).value_or(""), false};
        if (reported == now)
            return;
        reported = now;
        changed(now);
    }

    bool Concerns(const XEvent& event) const {
        if (event.type != PropertyNotify)
            return false;
        const Atom atom = event.xproperty.atom;
        if (event.xproperty.window == DefaultRootWindow(display))
            return atom == activeWindow;
        return event.xproperty.window == front && (atom == netName || atom == name);
    }

    void Run() {
        Report();
        pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd.Get(), POLLIN, 0}};
        while (!stopping) {
            bool changedFront = false;
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                changedFront |= Concerns(event);
            }
            if (X11ConnectionLost(display))
                return;  // the session ended: no window comes to the front any more
            if (changedFront)
                Report();
            if (XPending(display) == 0)
                poll(watched, 2, -1);
        }
    }
};

std::unique_ptr<X11FrontWindowWatch> X11FrontWindowWatch::Start(Changed changed) {
    auto state = std::make_unique<State>();
    state->changed = std::move(changed);
    state->display = XOpenDisplay(nullptr);
    if (!state->display)
        return nullptr;
    RegisterX11Connection(state->display);
    state->wakeFd.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!state->wakeFd)
        return nullptr;
    state->activeWindow = XInternAtom(state->display, "_NET_ACTIVE_WINDOW", False);
    state->netName = XInternAtom(state->display, "_NET_WM_NAME", False);
    state->name = XInternAtom(state->display, "WM_NAME", False);
    XSelectInput(state->display, DefaultRootWindow(state->display), PropertyChangeMask);
    XFlush(state->display);
    State* running = state.get();
    state->thread = std::thread([running] { running->Run(); });
    return std::unique_ptr<X11FrontWindowWatch>(new X11FrontWindowWatch(std::move(state)));
}

X11FrontWindowWatch::X11FrontWindowWatch(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

X11FrontWindowWatch::~X11FrontWindowWatch() {
    state_->stopping = true;
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(state_->wakeFd.Get(), &one, sizeof one);
    state_->thread.join();
}
