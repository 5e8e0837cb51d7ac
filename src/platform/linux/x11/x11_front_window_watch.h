#pragma once

#include <memory>

#include "platform/front_window_watch.h"

// The window in front of the X session: the window manager's _NET_ACTIVE_WINDOW, watched by
// PropertyNotify on the root window (and the titles of the window in front by PropertyNotify on
// it), on an X connection and a thread of their own.
class X11FrontWindowWatch : public FrontWindowWatch {
  public:
    // Null when no X server can be reached.
    static std::unique_ptr<X11FrontWindowWatch> Start(Changed changed);
    ~X11FrontWindowWatch() override;

  private:
    struct State;
    explicit X11FrontWindowWatch(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};
