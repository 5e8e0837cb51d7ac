#pragma once

#include <cstdint>

#include "core/keyboard_injector.h"
#include "platform/linux/per_thread.h"

class VirtualKeyboard;

// Types the engine's key events through the compositor's virtual-keyboard protocol. Each calling
// thread types on a Wayland connection and a virtual keyboard of its own, made when the thread
// starts (Prepare), else at its first key: a client takes a new keyboard only after a moment, and
// keys sent before that are lost.
class WaylandKeyboardInjector : public KeyboardInjector {
  public:
    WaylandKeyboardInjector();
    ~WaylandKeyboardInjector() override;

    void SendKeyEvent(std::uint32_t virtualKey, bool release) override;
    // Makes this thread's virtual keyboard and gives it its keymap.
    void Prepare() override;

  private:
    PerThread<VirtualKeyboard> keyboards_;
};
