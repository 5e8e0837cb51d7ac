#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>

// XKB key codes are the evdev codes (of wl_keyboard, uinput and the portal) plus 8.
constexpr xkb_keycode_t kXkbEvdevOffset = 8;

// The key of an XKB keymap that types the keysym of a virtual-key code: the key that gives it
// without a modifier in the first layout; else the key at the code's place on a US keyboard (a
// letter or sign this layout has elsewhere or not at all); else any key that carries it at any
// level; else the key of its substitute (AltGr for a missing Right Alt). XKB_KEYCODE_INVALID
// when the keymap has none.
xkb_keycode_t KeycodeForVirtualKey(xkb_keymap* keymap, std::uint32_t virtualKey);

// Whether Ctrl+Alt with the function key (XKB_KEY_F9, say) gives XF86Switch_VT_n in the keymap:
// the compositor switches consoles on it and no shortcut ever sees the key.
bool CtrlAltSwitchesConsole(xkb_keymap* keymap, xkb_keysym_t functionKey);

// The keymap that XKB_DEFAULT_RULES, _MODEL, _LAYOUT, _VARIANT and _OPTIONS describe (the
// system's defaults for those unset); null when they describe none.
xkb_keymap* KeymapFromEnvironment(xkb_context* context);
