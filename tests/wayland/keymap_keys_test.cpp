#include "platform/linux/wayland/keymap_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A keymap compiled from rule names, as XKB_DEFAULT_LAYOUT and friends give them.
class KeymapKeys : public ::testing::Test {
  protected:
    ~KeymapKeys() override {
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    xkb_keymap* Layout(const char* layout, const char* options = "") {
        xkb_rule_names names{"evdev", "pc105", layout, "", options};
        keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        return keymap_;
    }
    std::string KeyName(std::uint32_t virtualKey) {
        xkb_keycode_t key = KeycodeForVirtualKey(keymap_, virtualKey);
        return key == XKB_KEYCODE_INVALID ? "" : xkb_keymap_key_get_name(keymap_, key);
    }

    xkb_context* context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap_ = nullptr;
};

// The standard keymaps give Ctrl+Alt+F1..F12 to switching consoles; srvrkeys:none frees them.
TEST_F(KeymapKeys, CtrlAltFunctionKeysSwitchConsolesUnlessTheOptionsFreeThem) {
    ASSERT_TRUE(Layout("us"));
    EXPECT_TRUE(CtrlAltSwitchesConsole(keymap_, XKB_KEY_F9));
    EXPECT_TRUE(CtrlAltSwitchesConsole(keymap_, XKB_KEY_F10));
    EXPECT_FALSE(CtrlAltSwitchesConsole(keymap_, XKB_KEY_Delete));
    xkb_keymap_unref(keymap_);
    ASSERT_TRUE(Layout("us", "srvrkeys:none"));
    EXPECT_FALSE(CtrlAltSwitchesConsole(keymap_, XKB_KEY_F9));
    EXPECT_FALSE(CtrlAltSwitchesConsole(keymap_, XKB_KEY_F10));
}

TEST_F(KeymapKeys, LettersAreFoundWhereTheLayoutPutsThem) {
    ASSERT_TRUE(Layout("us"));
    EXPECT_EQ(KeyName('Z'), "AB01");
    EXPECT_EQ(KeyName('Y'), "AD06");
    EXPECT_EQ(KeyName('S'), "AC02");
    EXPECT_EQ(KeyName(17), "LCTL");
    xkb_keymap_unref(keymap_);
    ASSERT_TRUE(Layout("de"));
    EXPECT_EQ(KeyName('Z'), "AD06");  // Z and Y swap places on a German keyboard
    EXPECT_EQ(KeyName('Y'), "AB01");
    EXPECT_EQ(KeyName(17), "LCTL");
}

TEST_F(KeymapKeys, SignsMissingFromTheLayoutUseTheirUsPlace) {
    ASSERT_TRUE(Layout("de"));
    EXPECT_EQ(KeyName(186), "AC10");  // ";" is Shift+, on a German keyboard: the US place wins
    EXPECT_EQ(KeyName(0), "");
}

}  // namespace
