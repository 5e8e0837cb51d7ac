// First: it includes GoogleTest and the engine's headers before Xlib.
#include "x11_test_support.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include "commands/key_names.h"
#include "platform/linux/keysyms/virtual_keysyms.h"
#include "platform/linux/x11/x11_key_names.h"
#include "platform/linux/x11/x11_keyboard_map.h"

namespace {

// One row of the table: a virtual-key code, the flag that goes with it, and the name KeyName must
// return. The flag is more than a side: with code 13 it tells Num Enter from Enter.
struct NamedCode {
    std::uint32_t code;
    bool rightSide;
    std::string name;
};

TEST(KeyName, FamiliarNames) {
    // The generic codes 16 to 18 need the flag to name the right-hand key, while 161, 163 and 165
    // name it without the flag. 0x141 is 0x41 with a higher bit set and must still give "A", the
    // name of 65. The last three codes have no name and must give an empty string.
    const NamedCode names[] = {
        {16, false, "Shift"},
        {16, true, "Right Shift"},
        {17, false, "Ctrl"},
        {17, true, "Right Ctrl"},
        {18, false, "Alt"},
        {18, true, "Right Alt"},
        {160, false, "Shift"},
        {161, false, "Right Shift"},
        {163, false, "Right Ctrl"},
        {165, false, "Right Alt"},
        {65, false, "A"},
        {90, false, "Z"},
        {53, false, "5"},
        {116, false, "F5"},
        {135, false, "F24"},
        {33, false, "Page Up"},
        {34, false, "Page Down"},
        {36, false, "Home"},
        {103, false, "Num 7"},
        {96, false, "Num 0"},
        {110, false, "Num Del"},
        {12, false, "Num 5"},
        {13, false, "Enter"},
        {13, true, "Num Enter"},
        {32, false, "Space"},
        {27, false, "Esc"},
        {8, false, "Backspace"},
        {91, false, "Left Windows"},
        {173, false, "Volume Mute"},
        {186, false, ";"},
        {0x141, false, "A"},
        {0, false, ""},
        {7, false, ""},
        {255, false, ""},
    };
    for (const NamedCode& expected : names) {
        EXPECT_EQ(KeyName(expected.code, expected.rightSide), expected.name)
            << expected.code << (expected.rightSide ? " right" : "");
    }
}

// Gives the keycode tests their own suite name while keeping the display and helpers of X11Test.
class KeyFromEvent : public X11Test {};

// The engine names the codes; this platform's keysyms must give the same name back for every
// code it types, so that what the keystroke editor records reads as a typed combination.
TEST(KeyName, TheKeysymOfEachCodeNamesItAsTheEngineDoes) {
    for (std::uint32_t code = 1; code < 256; ++code) {
        for (bool rightSide : {false, true}) {
            const Keysym keysym = KeysymForVirtualKey(code, rightSide);
            const std::string name = KeyName(code, rightSide);
            // A code this platform cannot type must have no name either, so a name added to only
            // one of the two tables fails here. There is no keysym to look up in reverse, hence
            // the continue.
            if (keysym == kNoKeysym) {
                EXPECT_EQ(name, "") << code;
                continue;
            }
            // The round trip compares names, not codes, because several codes share a name: 16
            // with the flag and 161 without it are both "Right Shift".
            EXPECT_EQ(VirtualKeyForKeysym(keysym).name, name)
                << code << (rightSide ? " right" : "");
        }
    }
}

TEST_F(KeyFromEvent, CodeFromTheBaseKeysymNameFromTheKey) {
    // The bit Num Lock occupies depends on the server's modifier map, so it is looked up. With 0
    // the Num Lock rows below would repeat the plain ones.
    unsigned numLock = ModifierMaskFor(display_, XK_Num_Lock);
    ASSERT_NE(numLock, 0u);
    struct Case {
        KeySym keysymOnKey;
        unsigned state;
        std::uint32_t code;
        std::string name;
    };
    // The code follows the modifiers, but the name follows the physical key. The keypad's 7 gives
    // 36 plain, 103 with Num Lock, and 36 again when Shift is added to Num Lock, yet it is "Num 7"
    // in all three rows. Likewise both Control keys give 17, and only the name tells the side.
    const Case cases[] = {
        {XK_a, 0, 65, "A"},
        {XK_a, ShiftMask, 65, "A"},
        {XK_1, ShiftMask, 49, "1"},  // Shift+1 is still the key 1
        {XK_F5, 0, 116, "F5"},
        {XK_Home, 0, 36, "Home"},
        {XK_KP_Home, 0, 36, "Num 7"},  // the keypad's 7 without Num Lock: Home, by name apart
        {XK_KP_Home, numLock, 103, "Num 7"},
        {XK_KP_Home, numLock | ShiftMask, 36, "Num 7"},
        {XK_KP_Delete, numLock, 110, "Num Del"},
        {XK_KP_Enter, 0, 13, "Num Enter"},
        {XK_Return, 0, 13, "Enter"},
        {XK_Control_L, 0, 17, "Ctrl"},
        {XK_Control_R, 0, 17, "Right Ctrl"},
        {XK_Shift_R, 0, 16, "Right Shift"},
        {XK_Alt_R, 0, 18, "Right Alt"},
        {XK_ISO_Level3_Shift, 0, 18, "Right Alt"},  // AltGr
        {XK_semicolon, 0, 186, ";"},
        {XF86XK_AudioMute, 0, 173, "Volume Mute"},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(XKeysymToString(expected.keysymOnKey));
        KeyCode keycode = KeycodeOf(expected.keysymOnKey);
        // Keycode 0 belongs to no key, so the row would test nothing. The assertion ends the whole
        // test, including the rows after this one.
        ASSERT_NE(keycode, 0);
        KeyOfEvent key = KeyFromKeycode(keycode, expected.state);
        EXPECT_EQ(key.virtualKey, expected.code);
        EXPECT_EQ(key.name, expected.name);
    }
}

TEST_F(KeyFromEvent, KeycodeWithoutKeysymGivesNothing) {
    KeyCode spare = CoreKeyboardMap(display_).SpareKeycode();
    ASSERT_NE(spare, 0);
    KeyOfEvent key = KeyFromKeycode(spare, 0);
    EXPECT_EQ(key.virtualKey, 0u);
    EXPECT_EQ(key.name, "");
    // X keycodes start at 8, so 0 is no key at all, unlike the spare one above, which is a valid
    // keycode without a keysym.
    EXPECT_EQ(KeyFromKeycode(0, 0).virtualKey, 0u);
}

}  // namespace
