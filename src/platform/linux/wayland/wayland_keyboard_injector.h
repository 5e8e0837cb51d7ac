#pragma once

#include <cstdint>

#include "core/host.h"
#include "platform/linux/per_thread.h"

class VirtualKeyboard;

// Types the engine's key events through the compositor's virtual-keyboard protocol. Each calling
// thread types on a Wayland connection and a virtual keyboard of its own, made at its first key.
class WaylandKeyboardInjector : public KeyboardInjector {
  public:
    WaylandKeyboardInjector();
    ~WaylandKeyboardInjector() override;

    void SendKeyEvent(std::uint32_t virtualKey, bool release) override;

  private:
    PerThread<VirtualKeyboard> keyboards_;
};
