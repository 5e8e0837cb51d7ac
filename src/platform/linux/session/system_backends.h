#pragma once

#include <memory>

#include "core/keyboard_injector.h"
#include "core/window_finder.h"
#include "platform/linux/session/backend_choice.h"
#include "platform/linux/session/unavailable_backends.h"
#include "platform/window_list.h"

// The key injector and the window finder a choice names, made for the program's lifetime.
class SystemBackends {
  public:
    explicit SystemBackends(const BackendChoice& choice);
    ~SystemBackends();

    KeyboardInjector* Keyboard() const { return keyboard_; }
    WindowFinder* Windows() const { return windows_; }
    // The windows of the backend that finds them, for choosing one by hand.
    WindowLister* WindowList() const { return windowList_; }

  private:
    UnavailableBackends unavailable_;
    std::unique_ptr<KeyboardInjector> ownKeyboard_;
    std::unique_ptr<WindowFinder> ownWindows_;
    KeyboardInjector* keyboard_ = nullptr;
    WindowFinder* windows_ = nullptr;
    WindowLister* windowList_ = nullptr;
};
