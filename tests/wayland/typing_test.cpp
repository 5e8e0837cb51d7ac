#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "nec/nec_encoder.h"
#include "platform/linux/wayland/wayland_keyboard_injector.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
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
