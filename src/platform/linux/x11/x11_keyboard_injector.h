#pragma once

#include <cstdint>

#include "core/keyboard_injector.h"
#include "platform/linux/per_thread.h"

class XTestKeyboard;

// Types the engine's key events into the X session through XTest. Each calling thread (the
// recognition worker, the user-interface thread's system-key hold) types on an X connection of
// its own, opened at its first key.
class X11KeyboardInjector : public KeyboardInjector {
  public:
    X11KeyboardInjector();
    ~X11KeyboardInjector() override;

    void SendKeyEvent(std::uint32_t virtualKey, bool release) override;

  private:
    PerThread<XTestKeyboard> keyboards_;
};
