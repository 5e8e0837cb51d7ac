#pragma once

#include <cstdint>
#include <string>

#include "platform/native_key_event.h"

// The Windows virtual-key codes that the command table stores, and the keysyms of the same keys
// (US layout for the punctuation keys). Keysyms have the same values in X11 and in XKB
// (libxkbcommon), so the X11 and the Wayland backends share this table.

using Keysym = std::uint32_t;
constexpr Keysym kNoKeysym = 0;

// The keysym typed for a virtual-key code (its low byte). rightSide picks the right-hand key of
// Shift (16), Ctrl (17), Alt (18) and the keypad's Enter for 13. kNoKeysym for codes no key has.
Keysym KeysymForVirtualKey(std::uint32_t virtualKey, bool rightSide = false);

// Whether the code is one of the keypad's digits or its decimal point, which type digits only
// with Num Lock on.
bool IsKeypadDigitCode(std::uint32_t virtualKey);

// The keysym to try when a map lacks the keysym itself (AltGr for a missing Right Alt), or
// kNoKeysym.
Keysym SubstituteKeysym(Keysym keysym);

struct VirtualKey {
    std::uint32_t code = 0;  // 0: no virtual-key code belongs to the keysym
    std::string name;        // the key's familiar name, "" when unknown
};

// The virtual-key code and name of the key that carries the keysym.
VirtualKey VirtualKeyForKeysym(Keysym keysym);

// The XKB name of the key that carries the code on a US keyboard ("AC01" for A, "AE11" for the
// minus key), for the letter, digit and punctuation keys and Right Alt ("RALT"); "" for other
// codes.
std::string UsKeyPosition(std::uint32_t virtualKey);

// The code of the key at a position named the XKB way, as on a US keyboard; 0 when unknown.
std::uint32_t VirtualKeyAtUsPosition(const std::string& xkbKeyName);
