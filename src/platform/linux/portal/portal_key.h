#pragma once

#include <cstdint>

// A key as the RemoteDesktop portal takes it: the evdev code of a key of the keymap, or, where
// the keymap has no key for it, its keysym.
struct PortalKey {
    int keycode = -1;          // -1: none
    std::uint32_t keysym = 0;  // 0: none

    bool Valid() const { return keycode >= 0 || keysym != 0; }
};
