#include "platform/linux/wayland/foreign_toplevels.h"

#include <algorithm>
#include <chrono>
#include <span>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace {

using Toplevel = ForeignToplevels::Toplevel;

void OnTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
    static_cast<Toplevel*>(data)->title = title;
}
void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
    static_cast<Toplevel*>(data)->appId = appId;
}
void OnOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void OnState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    std::span<const std::uint32_t> values(static_cast<const std::uint32_t*>(states->data),
                                          states->size / sizeof(std::uint32_t));
    static_cast<Toplevel*>(data)->activated =
        std::ranges::find(values, ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) != values.end();
}

}  // namespace

ForeignToplevels::~ForeignToplevels() {
    for (Toplevel& toplevel : toplevels_)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    if (manager_)
        zwlr_foreign_toplevel_manager_v1_stop(manager_);
    if (seat_)
        wl_seat_destroy(seat_);
    // The compositor may answer the stop with its finished event during this roundtrip; OnFinished
    // then destroys the manager and clears the pointer, hence the second test below.
    connection_.Roundtrip();
    if (manager_)
        zwlr_foreign_toplevel_manager_v1_destroy(manager_);
}

// A lost connection gives 0 just as a missing window does; real ids start at 1.
WindowId ForeignToplevels::Find(const std::string* appId, const std::string* title) {
    if (!Ready() || !connection_.Roundtrip())
        return 0;
    ForgetClosed();
    for (const Toplevel& toplevel : toplevels_) {
        if ((!appId || toplevel.appId == *appId) && (!title || toplevel.title == *title))
            return toplevel.id;
    }
    return 0;
}

std::optional<std::vector<ListedWindow>> ForeignToplevels::List() {
    if (!Ready() || !connection_.Roundtrip())
        return std::nullopt;
    ForgetClosed();
    std::vector<ListedWindow> listed;
    for (const Toplevel& toplevel : toplevels_)
        listed.push_back({toplevel.appId, toplevel.title});
    return listed;
}

bool ForeignToplevels::Follow(int wakeFd, const std::function<void()>& changed) {
    if (!Ready())
        return false;
    changed_ = &changed;
    changed();
    while (connection_.DispatchUntilWoken(wakeFd)) {
    }
    changed_ = nullptr;
    return true;
}

const ForeignToplevels::Toplevel* ForeignToplevels::Activated() const {
    for (const Toplevel& toplevel : toplevels_) {
        if (toplevel.activated && !toplevel.closed)
            return &toplevel;
    }
    return nullptr;
}

void ForeignToplevels::OnWindowDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
    ForeignToplevels* self = static_cast<Toplevel*>(data)->owner;
    if (self->changed_)
        (*self->changed_)();
}

void ForeignToplevels::OnWindowClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    static_cast<Toplevel*>(data)->closed = true;
    ForeignToplevels* self = static_cast<Toplevel*>(data)->owner;
    if (!self->changed_)
        return;  // forgotten at the next look-up
    OnWindowDone(data, handle);
    self->ForgetClosed();  // a long watch would otherwise keep every window ever closed
}

bool ForeignToplevels::Activate(WindowId window) {
    if (!Ready())
        return false;
    auto found = std::ranges::find(toplevels_, window, &Toplevel::id);
    if (found == toplevels_.end() || found->closed)
        return false;
    zwlr_foreign_toplevel_handle_v1_activate(found->handle, seat_);
    const Toplevel& toplevel = *found;
    // The reference stays valid during the wait because list entries do not move and no handler
    // erases one. A window that closes meanwhile cannot satisfy the condition.
    return connection_.DispatchUntil([&] { return toplevel.activated && !toplevel.closed; },
                                     std::chrono::milliseconds(200));
}

void ForeignToplevels::OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                  zwlr_foreign_toplevel_handle_v1* handle) {
    auto* self = static_cast<ForeignToplevels*>(data);
    Toplevel& toplevel = self->toplevels_.emplace_back();
    toplevel.handle = handle;
    toplevel.id = self->nextId_++;
    toplevel.owner = self;
    static const zwlr_foreign_toplevel_handle_v1_listener listener = {
        OnTitle, OnAppId, OnOutput, OnOutput, OnState, OnWindowDone, OnWindowClosed};
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, &toplevel);
}

// After this Ready returns false for good, since tried_ stays set and nothing binds the manager
// again.
void ForeignToplevels::OnFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
    auto* self = static_cast<ForeignToplevels*>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(self->manager_);
    self->manager_ = nullptr;
}

bool ForeignToplevels::Ready() {
    if (tried_)
        return manager_ != nullptr;
    tried_ = true;
    seat_ = static_cast<wl_seat*>(connection_.Bind(&wl_seat_interface, 1));
    manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        connection_.Bind(&zwlr_foreign_toplevel_manager_v1_interface, 2));
    if (!manager_ || !seat_)
        return false;
    static const zwlr_foreign_toplevel_manager_v1_listener listener = {OnToplevel, OnFinished};
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &listener, this);
    return connection_.Roundtrip();
}

void ForeignToplevels::ForgetClosed() {
    std::erase_if(toplevels_, [](const Toplevel& toplevel) {
        // The entry does not own its handle, so the handle is destroyed here, before the erase
        // drops the last pointer to it.
        if (toplevel.closed)
            zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
        return toplevel.closed;
    });
}
