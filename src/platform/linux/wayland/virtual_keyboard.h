#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>

#include "platform/linux/keysyms/held_keys.h"
#include "platform/linux/wayland/wayland_connection.h"

struct wl_seat;
struct zwp_virtual_keyboard_v1;

// Types keys through the compositor's virtual-keyboard protocol on a connection of its own. The
// keyboard is made when the typing thread starts (Prepare), or else at the first key, with the
// seat's own keymap (read from its wl_keyboard), or, when the seat has no keyboard, the keymap
// XKB_DEFAULT_LAYOUT and friends describe; the key codes are looked up in that keymap, so any
// layout types the right keys. Its modifiers are its own: the compositor gives a window those of
// the keyboard that typed last, so the user's Caps Lock and Num Lock do not reach the keys typed
// here (a client without a focused window cannot read the seat's locks).
class VirtualKeyboard {
  public:
    VirtualKeyboard() = default;
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // One press or release of the key of a virtual-key code; a code without a key is skipped.
    // Keypad digits are typed with Num Lock on, so "Num 7" gives 7 whatever the lock state.
    void Send(std::uint32_t virtualKey, bool release);
    // Makes the keyboard and gives it the keymap, if not done yet.
    void Prepare() { Ready(); }

  private:
    bool Ready();
    void SendModifiers();
    bool UploadKeymap();

    WaylandConnection connection_;
    bool tried_ = false;
    wl_seat* seat_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    HeldKeys<xkb_keycode_t> pressed_;
    int keypadDigitsHeld_ = 0;
    xkb_mod_mask_t numLock_ = 0;
};
