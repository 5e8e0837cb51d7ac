#pragma once

#include <X11/X.h>

#include <cstdint>
#include <string>

// The Windows virtual-key codes that the command table stores, and the X keysyms of the same
// keys (US layout for the punctuation keys).

// The keysym typed for a virtual-key code (its low byte). rightSide picks the right-hand key of
// Shift (16), Ctrl (17), Alt (18) and the keypad's Enter for 13. NoSymbol for codes no key has.
KeySym KeysymForVirtualKey(std::uint32_t virtualKey, bool rightSide = false);

// The keysym to try when a map lacks the keysym itself (AltGr for a missing Right Alt), or
// NoSymbol.
KeySym SubstituteKeysym(KeySym keysym);

struct VirtualKey {
    std::uint32_t code = 0;  // 0: no virtual-key code belongs to the keysym
    std::string name;        // the key's familiar name, "" when unknown
};

// The virtual-key code and name of the key that carries the keysym.
VirtualKey VirtualKeyForKeysym(KeySym keysym);

// The XKB name of the key that carries the code on a US keyboard ("AC01" for A, "AE11" for the
// minus key), for the letter, digit and punctuation keys; "" for other codes.
std::string UsKeyPosition(std::uint32_t virtualKey);

// The code of the key at a position named the XKB way, as on a US keyboard; 0 when unknown.
std::uint32_t VirtualKeyAtUsPosition(const std::string& xkbKeyName);
