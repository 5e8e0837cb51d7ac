#include "platform/linux/wayland/wayland_front_window_watch.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <future>
#include <optional>
#include <thread>

#include "platform/linux/unique_fd.h"
#include "platform/linux/wayland/foreign_toplevels.h"

struct WaylandFrontWindowWatch::State {
    Changed changed;
    UniqueFd wakeFd;
    std::optional<FrontWindow> reported;  // the watch thread's only
    std::thread thread;

    void Report(const ForeignToplevels& toplevels) {
        FrontWindow now;
        if (const ForeignToplevels::Toplevel* active = toplevels.Activated())
            now = {active->id, active->appId, active->title, false};
        if (reported == now)
            return;
        reported = now;
        changed(now);
    }

    // The connection is made on the thread that uses it; `started` tells whether it follows.
    void Run(std::promise<bool>& started) {
        ForeignToplevels toplevels;
        bool following = false;
        const std::function<void()> report = [&] {
            if (!following) {
                following = true;
                started.set_value(true);
            }
            Report(toplevels);
        };
        if (!toplevels.Follow(wakeFd.Get(), report) && !following)
            started.set_value(false);
    }
};

std::unique_ptr<WaylandFrontWindowWatch> WaylandFrontWindowWatch::Start(Changed changed) {
    auto state = std::make_unique<State>();
    state->changed = std::move(changed);
    state->wakeFd.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!state->wakeFd)
        return nullptr;
    std::promise<bool> started;
    std::future<bool> following = started.get_future();
    State* running = state.get();
    state->thread = std::thread([running, &started] { running->Run(started); });
    if (!following.get()) {
        state->thread.join();
        return nullptr;
    }
    return std::unique_ptr<WaylandFrontWindowWatch>(new WaylandFrontWindowWatch(std::move(state)));
}

WaylandFrontWindowWatch::WaylandFrontWindowWatch(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

WaylandFrontWindowWatch::~WaylandFrontWindowWatch() {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(state_->wakeFd.Get(), &one, sizeof one);
    state_->thread.join();
}
