#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/linux/wayland/wayland_keyboard_injector.h"
#include "wayland_test_support.h"

namespace {

using Lines = std::vector<std::string>;

// A focused test window that records the keys a virtual keyboard types into it. The keyboard's
// keymap comes from XKB_DEFAULT_LAYOUT (the headless seat has no keyboard of its own).
class Typing : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        setenv("XKB_DEFAULT_LAYOUT", GetParam(), 1);
        client_ = StartTestWindow("zorvane.test.typing", "Typing Target");
        ASSERT_TRUE(client_);
        injector_ = std::make_unique<WaylandKeyboardInjector>();
        // Code 0 has no key: this only makes the keyboard, which gives the window the focus.
        injector_->SendKeyEvent(0, false);
        ASSERT_TRUE(client_->WaitForLine("focus"));
    }
    void TearDown() override {
        injector_.reset();
        unsetenv("XKB_DEFAULT_LAYOUT");
    }

    // As the engine types an entry: every press in order, then every release in the same order.
    void TypeEntry(const std::vector<std::uint32_t>& codes) {
        for (std::uint32_t code : codes)
            injector_->SendKeyEvent(code, false);
        for (std::uint32_t code : codes)
            injector_->SendKeyEvent(code, true);
    }

    std::unique_ptr<TestProcess> client_;
    std::unique_ptr<WaylandKeyboardInjector> injector_;
};

TEST_P(Typing, CtrlSArrivesAsCtrlS) {
    TypeEntry({17, 'S'});
    EXPECT_EQ(client_->KeyLines(4),
              (Lines{"press Control_L", "press s ctrl", "release Control_L", "release s"}));
}

TEST_P(Typing, CtrlZAndCtrlYArriveAsThoseLetters) {
    TypeEntry({17, 'Z'});
    TypeEntry({17, 'Y'});
    EXPECT_EQ(client_->KeyLines(8),
              (Lines{"press Control_L", "press z ctrl", "release Control_L", "release z",
                     "press Control_L", "press y ctrl", "release Control_L", "release y"}));
}

// The release comes after Shift went up: the key then gives its own keysym.
TEST_P(Typing, ShiftedAndFunctionKeysArrive) {
    TypeEntry({16, '1'});
    TypeEntry({112});
    EXPECT_EQ(client_->KeyLines(6), (Lines{"press Shift_L", "press exclam", "release Shift_L",
                                           "release 1", "press F1", "release F1"}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, Typing, ::testing::Values("us", "de"));

}  // namespace
