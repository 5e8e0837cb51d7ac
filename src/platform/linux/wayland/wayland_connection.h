#pragma once

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// A connection of this layer to the Wayland compositor named by WAYLAND_DISPLAY, with the list of
// globals the compositor announced when it was made.
class WaylandConnection {
  public:
    struct Global {
        std::uint32_t name = 0;
        std::string interface;
        std::uint32_t version = 0;
    };

    WaylandConnection();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    // Null when no compositor could be reached.
    wl_display* Display() const { return display_; }
    const std::vector<Global>& Globals() const { return globals_; }
    bool Offers(const std::string& interface) const;

    // Binds the first global of the interface at the lower of its version and maxVersion; null
    // when the compositor does not offer it.
    void* Bind(const wl_interface* interface, std::uint32_t maxVersion);

    // Sends the requests and handles the replies to them; false when the connection failed.
    bool Roundtrip();

    // Handles events until the condition holds or the time is up; the condition's value.
    template <typename Condition>
    bool DispatchUntil(Condition condition, std::chrono::milliseconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (!DispatchOnce(deadline))
                return condition();
        }
        return true;
    }

    // Waits for the compositor's events and handles them, until the descriptor wakeFd becomes
    // readable (read it to go on) or the connection fails; false then.
    bool DispatchUntilWoken(int wakeFd);

  private:
    bool DispatchOnce(std::chrono::steady_clock::time_point deadline);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::vector<Global> globals_;
};
