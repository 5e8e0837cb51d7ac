#pragma once

#include "core/keyboard_injector.h"

// Types key events with SendInput: the virtual-key code with its scan code, and the extended-key
// flag for the keys that have it (right-hand Ctrl and Alt, the navigation block, the Windows keys).
class SendInputKeyboard : public KeyboardInjector {
  public:
    void SendKeyEvent(std::uint32_t virtualKey, bool release) override;

    // Whether the key is an extended key.
    static bool IsExtended(std::uint8_t virtualKey);
};
