#include "platform/linux/wayland/wayland_connection.h"

#include <poll.h>

#include <cerrno>

#include <algorithm>

namespace {

void OnGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    // The interface name is valid only during the event; the Global keeps a copy as a string.
    static_cast<std::vector<WaylandConnection::Global>*>(data)->push_back(
        {name, interface, version});
}

void OnGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto* globals = static_cast<std::vector<WaylandConnection::Global>*>(data);
    // Matched by the number, as several globals can share one interface.
    std::erase_if(*globals, [name](const auto& global) { return global.name == name; });
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

WaylandConnection::WaylandConnection() {
    display_ = wl_display_connect(nullptr);
    if (!display_)
        return;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, &globals_);
    // On failure everything goes back to the unconnected state, so the other methods need to test
    // only display_.
    if (wl_display_roundtrip(display_) < 0) {
        wl_registry_destroy(registry_);
        wl_display_disconnect(display_);
        registry_ = nullptr;
        display_ = nullptr;
        globals_.clear();
    }
}

WaylandConnection::~WaylandConnection() {
    if (!display_)
        return;
    wl_registry_destroy(registry_);
    // Disconnecting does not send what is still queued, so it is flushed first.
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

bool WaylandConnection::Offers(const std::string& interface) const {
    return std::ranges::any_of(globals_,
                               [&](const Global& global) { return global.interface == interface; });
}

void* WaylandConnection::Bind(const wl_interface* interface, std::uint32_t maxVersion) {
    for (const Global& global : globals_) {
        if (global.interface == interface->name) {
            // A global at version 7 with a maxVersion of 5 is bound at 5, so no event arrives that
            // the caller's listener has no entry for.
            return wl_registry_bind(registry_, global.name, interface,
                                    std::min(global.version, maxVersion));
        }
    }
    return nullptr;
}

bool WaylandConnection::Roundtrip() {
    return display_ && wl_display_roundtrip(display_) >= 0;
}

bool WaylandConnection::DispatchOnce(std::chrono::steady_clock::time_point deadline) {
    if (!display_)
        return false;
    // Reading cannot be prepared while events wait in the queue; they are handled first. Once it
    // succeeds, each way out must either read or cancel.
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0)
            return false;
    }
    // Requests go out before the wait, or the awaited reply might never come.
    wl_display_flush(display_);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The cast drops fractions, so less than a whole millisecond left counts as time up.
    if (left.count() <= 0) {
        wl_display_cancel_read(display_);
        return false;
    }
    pollfd descriptor = {wl_display_get_fd(display_), POLLIN, 0};
    // A timeout and a failed poll both end the wait; DispatchUntil then tests its condition one
    // last time.
    if (poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) {
        wl_display_cancel_read(display_);
        return false;
    }
    return wl_display_read_events(display_) >= 0 && wl_display_dispatch_pending(display_) >= 0;
}

bool WaylandConnection::DispatchUntilWoken(int wakeFd) {
    if (!display_)
        return false;
    for (;;) {
        while (wl_display_prepare_read(display_) != 0) {
            if (wl_display_dispatch_pending(display_) < 0)
                return false;
        }
        wl_display_flush(display_);
        pollfd descriptors[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = poll(descriptors, 2, -1);
        if (ready < 0 && errno == EINTR) {
            wl_display_cancel_read(display_);
            continue;
        }
        if (ready < 0 || (descriptors[1].revents & POLLIN)) {
            wl_display_cancel_read(display_);
            return false;
        }
        if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0)
            return false;
    }
}
