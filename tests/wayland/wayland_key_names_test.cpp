// The keystroke editor's key names and codes in a Wayland session, from keymaps compiled from
// rule names: no compositor needed. The names and codes are those of the X11 session.

#include "platform/linux/wayland/wayland_key_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Case {
    const char* layout;
    const char* position;  // the key's XKB name
    xkb_keysym_t typed;    // what the key gave with the modifiers held
    std::uint32_t code;
    std::string name;
};

TEST(WaylandKeyNames, CodeFromTheBaseKeysymNameFromTheKey) {
    const Case cases[] = {
        {"us", "AC01", XKB_KEY_a, 65, "A"},
        {"us", "AC01", XKB_KEY_A, 65, "A"},
        {"us", "AE01", XKB_KEY_exclam, 49, "1"},  // Shift+1 is still the key 1
        {"us", "FK05", XKB_KEY_F5, 116, "F5"},
        {"us", "HOME", XKB_KEY_Home, 36, "Home"},
        {"us", "KP7", XKB_KEY_KP_Home, 36, "Num 7"},  // without Num Lock: Home, by name apart
        {"us", "KP7", XKB_KEY_KP_7, 103, "Num 7"},    // Num Lock on
        {"us", "KPDL", XKB_KEY_KP_Decimal, 110, "Num Del"},
        {"us", "KPEN", XKB_KEY_KP_Enter, 13, "Num Enter"},
        {"us", "RTRN", XKB_KEY_Return, 13, "Enter"},
        {"us", "LCTL", XKB_KEY_Control_L, 17, "Ctrl"},
        {"us", "RCTL", XKB_KEY_Control_R, 17, "Right Ctrl"},
        {"us", "RTSH", XKB_KEY_Shift_R, 16, "Right Shift"},
        {"us", "RALT", XKB_KEY_Alt_R, 18, "Right Alt"},
        {"us", "AC10", XKB_KEY_semicolon, 186, ";"},
        {"us", "MUTE", XKB_KEY_XF86AudioMute, 173, "Volume Mute"},
        {"de", "AB01", XKB_KEY_y, 89, "Y"},  // Z and Y swap places on a German keyboard
        {"de", "AD06", XKB_KEY_z, 90, "Z"},
        {"de", "RALT", XKB_KEY_ISO_Level3_Shift, 18, "Right Alt"},  // AltGr
        {"de", "AC10", XKB_KEY_odiaeresis, 186, "Ö"},  // a letter US keyboards lack: US place
    };
    std::unique_ptr<xkb_context, void (*)(xkb_context*)> context(
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
    for (const Case& expected : cases) {
        SCOPED_TRACE(std::string(expected.layout) + " " + expected.position);
        xkb_rule_names names{"evdev", "pc105", expected.layout, "", ""};
        std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> keymap(
            xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS),
            xkb_keymap_unref);
        ASSERT_TRUE(keymap);
        xkb_keycode_t keycode = xkb_keymap_key_by_name(keymap.get(), expected.position);
        ASSERT_NE(keycode, XKB_KEYCODE_INVALID);
        KeyOfEvent key = KeyFromXkbKeycode(keymap.get(), keycode, expected.typed);
        EXPECT_EQ(key.virtualKey, expected.code);
        EXPECT_EQ(key.name, expected.name);
    }
}

TEST(WaylandKeyNames, KeycodeWithoutKeysymGivesNothing) {
    std::unique_ptr<xkb_context, void (*)(xkb_context*)> context(
        xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref);
    xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> keymap(
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS),
        xkb_keymap_unref);
    ASSERT_TRUE(keymap);
    for (xkb_keycode_t keycode : {0u, 8u, 100000u}) {
        KeyOfEvent key = KeyFromXkbKeycode(keymap.get(), keycode, XKB_KEY_NoSymbol);
        EXPECT_EQ(key.virtualKey, 0u) << keycode;
        EXPECT_EQ(key.name, "") << keycode;
    }
    EXPECT_EQ(KeyFromXkbKeycode(nullptr, 38, XKB_KEY_a).virtualKey, 0u);
}

}  // namespace
