#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/keysyms/virtual_keysyms.h"

// Key names of X key events; the names of the codes are the engine's (commands/key_names.h).

// The key of an X key event, for the keystroke editor: keycode and state are the event's key code
// and modifier state (a Qt key event's nativeScanCode and nativeModifiers). The code comes from
// the key's first keysym (no modifier, first group), so Shift+1 is still the key 1; on the keypad
// with Num Lock on (and no Shift), from its digit, as the system reports it there. The name comes
// from the key itself, so "Num 7" and "Home" stay apart. AltGr is 18 "Right Alt". The keyboard map
// is read from the X server named by DISPLAY at each call.
KeyOfEvent KeyFromKeycode(unsigned keycode, unsigned state);
