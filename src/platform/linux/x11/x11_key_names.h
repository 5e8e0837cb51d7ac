#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/keysyms/virtual_keysyms.h"

// Key names in the familiar form: "Ctrl", "Right Ctrl", "Shift", "Right Shift", "Alt",
// "Right Alt", "A", "5", "F5", "Page Up", "Num 7", "Enter", "Space", ...

// The name of a virtual-key code (its low byte). rightSide names the right-hand key of Shift
// (16), Ctrl (17) and Alt (18), and the keypad's Enter for 13 ("Num Enter"). "" for codes no key
// has.
std::string KeyName(std::uint32_t virtualKey, bool rightSide);

// Every name KeyName gives, each with its code, for reading a key combination written as text
// (commands/key_combination.h). Needs no X server.
std::vector<std::pair<std::string, std::uint32_t>> AllKeyNames();

// The key of an X key event, for the keystroke editor: keycode and state are the event's key code
// and modifier state (a Qt key event's nativeScanCode and nativeModifiers). The code comes from
// the key's first keysym (no modifier, first group), so Shift+1 is still the key 1; on the keypad
// with Num Lock on (and no Shift), from its digit, as the system reports it there. The name comes
// from the key itself, so "Num 7" and "Home" stay apart. AltGr is 18 "Right Alt". The keyboard map
// is read from the X server named by DISPLAY at each call.
KeyOfEvent KeyFromKeycode(unsigned keycode, unsigned state);
