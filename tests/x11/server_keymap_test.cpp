// First: it includes GoogleTest and the engine's headers before Xlib.
#include "x11_test_support.h"

#include <cstdlib>

#include "platform/linux/wayland/keymap_keys.h"
#include "platform/linux/wayland/seat_keymap.h"

namespace {

std::string KeyOf(const DesktopKeymap& keymap, std::uint32_t virtualKey) {
    const xkb_keycode_t key = KeycodeForVirtualKey(keymap.Get(), virtualKey);
    return key == XKB_KEYCODE_INVALID ? "" : xkb_keymap_key_get_name(keymap.Get(), key);
}

// The typing backends that are not the X server's own (uinput) type with the server's layout.
TEST(KeymapInForce, InAnX11SessionItIsTheServersLayout) {
    KeyboardMapSnapshot snapshot;
    ASSERT_TRUE(snapshot.Saved());
    unsetenv("WAYLAND_DISPLAY");
    ASSERT_EQ(std::system("setxkbmap -layout de"), 0);
    {
        DesktopKeymap keymap;
        ASSERT_TRUE(keymap.Get());
        EXPECT_EQ(KeyOf(keymap, 'Z'), "AD06");  // Z and Y swap places on a German keyboard
        EXPECT_EQ(KeyOf(keymap, 'S'), "AC02");
    }
    ASSERT_EQ(std::system("setxkbmap -layout us"), 0);
    DesktopKeymap keymap;
    ASSERT_TRUE(keymap.Get());
    EXPECT_EQ(KeyOf(keymap, 'Z'), "AB01");
}

}  // namespace
