#pragma once

#include <cstdint>

class KeyboardInjector {
  public:
    virtual ~KeyboardInjector() = default;
    // One key event for a Windows virtual-key code (low byte significant).
    virtual void SendKeyEvent(std::uint32_t virtualKey, bool release) = 0;
    // Called on the thread that will type, when it starts: whatever the first key needs is made
    // now, so that the desktop knows it before the first press.
    virtual void Prepare() {}
};
