#pragma once

#include <xkbcommon/xkbcommon.h>

#include "platform/linux/keysyms/virtual_keysyms.h"

// The key of a key event in a Wayland session, for the keystroke editor, by the rules of the X11
// session: the code comes from the key's first keysym (no modifier, first layout), so Shift+1 is
// still the key 1; on the keypad, where the key typed a keypad digit (Num Lock on, no Shift), from
// that digit; the name comes from the key itself, so "Num 7" and "Home" stay apart; AltGr is 18
// "Right Alt". keycode is the XKB key code and typed the keysym the key gave (on Qt's Wayland
// platform a key event's nativeScanCode and nativeVirtualKey).
KeyOfEvent KeyFromXkbKeycode(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_keysym_t typed);

// The same in the seat's keymap, read from the compositor (WAYLAND_DISPLAY) at each call.
KeyOfEvent KeyFromWaylandKeycode(xkb_keycode_t keycode, xkb_keysym_t typed);
