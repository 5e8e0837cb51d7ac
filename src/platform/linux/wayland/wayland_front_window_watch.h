#pragma once

#include <memory>

#include "platform/front_window_watch.h"

// The window in front of a wlroots compositor: the "activated" state its foreign-toplevel
// management reports, on a Wayland connection and a thread of their own.
class WaylandFrontWindowWatch : public FrontWindowWatch {
  public:
    // Null when the compositor cannot be reached or does not offer the protocol.
    static std::unique_ptr<WaylandFrontWindowWatch> Start(Changed changed);
    ~WaylandFrontWindowWatch() override;

  private:
    struct State;
    explicit WaylandFrontWindowWatch(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
