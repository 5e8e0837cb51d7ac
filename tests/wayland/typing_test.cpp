#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "nec/nec_encoder.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/wayland/keymap_keys.h"
#include "platform/linux/wayland/virtual_keyboard.h"
#include "platform/linux/wayland/wayland_connection.h"
#include "platform/linux/wayland/wayland_keyboard_injector.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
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

// Keypad digits type digits whatever the lock state; the keys after them are as before.
TEST_P(Typing, KeypadDigitsArriveAsDigits) {
    TypeEntry({0x67});  // Num 7
    TypeEntry({0x60});  // Num 0
    TypeEntry({0x24});  // Home
    EXPECT_EQ(client_->KeyLines(6), (Lines{"press KP_7", "release KP_7", "press KP_0",
                                           "release KP_0", "press Home", "release Home"}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, Typing, ::testing::Values("us", "de"));

// The user's own keyboard on the same seat, played by a virtual keyboard of the test's own with
// the keymap XKB_DEFAULT_LAYOUT describes: it taps keys (evdev codes) and sets its Num Lock.
class UserKeyboard {
  public:
    UserKeyboard() {
        context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        keymap_ = context_ ? KeymapFromEnvironment(context_) : nullptr;
        auto* manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            connection_.Bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
        seat_ = static_cast<wl_seat*>(connection_.Bind(&wl_seat_interface, 1));
        char* text =
            keymap_ ? xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
        if (!text || !manager || !seat_)
            return;
        keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat_);
        zwp_virtual_keyboard_manager_v1_destroy(manager);
        const std::size_t size = std::strlen(text) + 1;
        UniqueFd fd(memfd_create("user-keymap", MFD_CLOEXEC));
        if (write(fd.Get(), text, size) == ssize_t(size))
            zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd.Get(),
                                           static_cast<std::uint32_t>(size));
        std::free(text);
        connection_.Roundtrip();
    }
    ~UserKeyboard() {
        if (keyboard_)
            zwp_virtual_keyboard_v1_destroy(keyboard_);
        if (seat_)
            wl_seat_destroy(seat_);
        connection_.Roundtrip();
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }
    bool Made() const { return keyboard_ != nullptr; }

    void Tap(std::uint32_t evdevCode) {
        zwp_virtual_keyboard_v1_key(keyboard_, 0, evdevCode, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard_, 0, evdevCode, WL_KEYBOARD_KEY_STATE_RELEASED);
        connection_.Roundtrip();
    }
    void SetNumLock(bool on) {
        const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_NUM);
        zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, on ? 1u << numLock : 0, 0);
        connection_.Roundtrip();
    }

  private:
    WaylandConnection connection_;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
};

struct UserNumLock {
    const char* name;
    bool on;
    const char* userKeypad7;  // what the user's own keypad 7 gives afterwards
};
void PrintTo(const UserNumLock& numLock, std::ostream* out) {
    *out << numLock.name;
}

class TypingBesideTheUsersKeyboard : public ::testing::TestWithParam<UserNumLock> {};

// The seat shows the client the modifiers of the keyboard that typed last: Zorvane's keyboard
// keeps a lock state of its own, so its keypad digits and Home arrive as such whatever the user
// locked, and the user's keyboard keeps its own Num Lock.
TEST_P(TypingBesideTheUsersKeyboard, KeypadDigitsArriveAsDigits) {
    setenv("XKB_DEFAULT_LAYOUT", "us", 1);
    std::unique_ptr<TestProcess> client = StartTestWindow("zorvane.test.numlock", "Num Lock");
    ASSERT_TRUE(client);
    UserKeyboard user;
    ASSERT_TRUE(user.Made());
    ASSERT_TRUE(client->WaitForLine("focus"));
    VirtualKeyboard zorvane;
    zorvane.Prepare();
    user.Tap(KEY_LEFTSHIFT);  // the seat's active keyboard is the user's again
    user.SetNumLock(GetParam().on);
    for (std::uint32_t code : {0x67u, 0x60u, 0x24u}) {  // Num 7, Num 0, Home
        zorvane.Send(code, false);
        zorvane.Send(code, true);
    }
    user.Tap(KEY_KP7);
    const std::string own = GetParam().userKeypad7;
    EXPECT_EQ(
        client->KeyLines(10),
        (Lines{"press Shift_L", "release Shift_L", "press KP_7", "release KP_7", "press KP_0",
               "release KP_0", "press Home", "release Home", "press " + own, "release " + own}));
    unsetenv("XKB_DEFAULT_LAYOUT");
}

INSTANTIATE_TEST_SUITE_P(UsersNumLock, TypingBesideTheUsersKeyboard,
                         ::testing::Values(UserNumLock{"On", true, "KP_7"},
                                           UserNumLock{"Off", false, "KP_Home"}),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace

// zorvane-cli run makes its virtual keyboard when it starts, before the first press: the window
// takes the new keyboard (and the focus) while the receiver is still silent, so the first
// combination arrives whole.
TEST(TypingFromTheStart, TheKeyboardIsThereBeforeTheFirstPress) {
    TempFolder folder;
    setenv("XKB_DEFAULT_LAYOUT", "us", 1);
    const std::string cli = ZORVANE_CLI;
    const std::string press = folder.Write(
        "press.rec", "space 600000\n" + [] {
            std::string text;
            std::vector<std::uint32_t> frame = NecFrame(0x20, 0x10);
            for (std::size_t i = 0; i < frame.size(); ++i)
                text += (i % 2 ? "space " : "pulse ") + std::to_string(frame[i]) + "\n";
            return text;
        }());
    const std::string dir = folder.Path().string();
    ASSERT_EQ(std::system(("cd " + dir + " && " + cli + " learn Play --replay press.rec --fast" +
                           " >/dev/null && " + cli + " entry add Desk Undo Play --keys 'Ctrl + Z'" +
                           " >/dev/null")
                              .c_str()),
              0);
    std::unique_ptr<TestProcess> window = StartTestWindow("zorvane.test.first", "First Press");
    ASSERT_TRUE(window);
    const std::string fifo = dir + "/receiver";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int feed = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    TestProcess run({cli, "--data-dir", dir, "run", "--replay", fifo});
    EXPECT_TRUE(window->WaitForLine("focus")) << "no keyboard before the first press";
    const std::string recording = ReadWholeFile(press);
    ASSERT_EQ(write(feed, recording.data(), recording.size()), ssize_t(recording.size()));
    EXPECT_EQ(window->KeyLines(4),
              (Lines{"press Control_L", "press z ctrl", "release Control_L", "release z"}));
    close(feed);
    run.Stop();
    unsetenv("XKB_DEFAULT_LAYOUT");
}
