#pragma once

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "core/window_finder.h"
#include "platform/window_list.h"
#include "platform/linux/wayland/wayland_connection.h"

struct wl_seat;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

// The compositor's windows as its foreign-toplevel management protocol lists them (class = the
// Wayland app id), on a connection of its own made at the first use. Window ids are this
// object's own.
class ForeignToplevels {
  public:
    struct Toplevel {
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        WindowId id = 0;
        std::string title;
        std::string appId;
        bool activated = false;
        bool closed = false;
        ForeignToplevels* owner = nullptr;
    };

    ForeignToplevels() = default;
    ~ForeignToplevels();
    ForeignToplevels(const ForeignToplevels&) = delete;
    ForeignToplevels& operator=(const ForeignToplevels&) = delete;

    // The first window, in the order the compositor announced them, whose app id and title equal
    // the given ones exactly; a null string matches any. 0 when none fits.
    WindowId Find(const std::string* appId, const std::string* title);

    // The open windows, in the order the compositor announced them; nothing when the compositor
    // cannot be reached or does not offer the protocol.
    std::optional<std::vector<ListedWindow>> List();

    // Asks the compositor to activate the window on the seat and waits up to 200 ms until it
    // reports the window active. False when it did not become active.
    bool Activate(WindowId window);

    // Handles the compositor's events until wakeFd becomes readable or the connection fails,
    // calling `changed` after each complete change of a window (or its closing). False when the
    // protocol is not offered.
    bool Follow(int wakeFd, const std::function<void()>& changed);
    // The window the compositor reports active; null when none is.
    const Toplevel* Activated() const;

    // A window's done and closed events, for its listener.
    static void OnWindowDone(void* data, zwlr_foreign_toplevel_handle_v1* handle);
    static void OnWindowClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle);

  private:
    static void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                           zwlr_foreign_toplevel_handle_v1* handle);
    static void OnFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager);
    bool Ready();
    void ForgetClosed();

    WaylandConnection connection_;
    bool tried_ = false;
    wl_seat* seat_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    std::list<Toplevel> toplevels_;  // stable addresses: the handles' listeners point at them
    WindowId nextId_ = 1;
    const std::function<void()>* changed_ = nullptr;  // while Follow runs
};
