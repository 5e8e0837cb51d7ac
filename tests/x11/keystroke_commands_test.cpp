// First: it includes GoogleTest and the engine's headers before Xlib.
#include "x11_test_support.h"

#include "commands/command_entry.h"
#include "core/host.h"
#include "core/message_host.h"
#include "platform/linux/x11/x11_keyboard_injector.h"
#include "platform/linux/x11/x11_window_finder.h"
#include "recognition/keystroke_commands.h"
#include "support/recording_host.h"

namespace {

using Lines = std::vector<std::string>;

// The engine's keystroke commands with the X11 keyboard and window finder behind them.
class KeystrokeCommandsOnX11 : public X11Test {
  protected:
    // Both windows are started here and the other one is put in front, so a later focus on the
    // target can only come from the code under test.
    void SetUp() override {
        X11Test::SetUp();
        // Changes only the keyboard and window finder and puts the rest of the host back as it
        // was. The host keeps pointers to this fixture's members.
        Host host = GetHost();
        host.keyboard = &keyboard_;
        host.windows = &windows_;
        SetHost(host);
        target_ = StartWindow({"--class", "ZorvaneTarget", "--title", "Target", "--x", "300"});
        other_ = StartWindow({"--class", "ZorvaneOther", "--title", "Other", "--x", "600"});
        targetWindow_ = ReadyWindow(*target_);
        Window otherWindow = ReadyWindow(*other_);
        ASSERT_TRUE(targetWindow_ != 0 && otherWindow != 0);
        ASSERT_TRUE(windows_.ActivateWindow(otherWindow));  // the target is not in front
    }

    // A flag of 0 leaves its text in the entry but out of the search, so a test can pass a text
    // that must be ignored.
    static CommandEntry Entry(std::string windowClass, std::uint32_t byClass, std::string title,
                              std::uint32_t byTitle) {
        CommandEntry entry;
        entry.actionKind = SpecificWindow;
        // Virtual-key codes for Ctrl, Shift, A, F1 and Home, in the order they are pressed.
        entry.keyCodes = {17, 16, 65, 112, 36};
        entry.targetClass = std::move(windowClass);
        entry.matchByClass = byClass;
        entry.targetTitle = std::move(title);
        entry.matchByTitle = byTitle;
        return entry;
    }

    HostFixture hosts_;
    X11KeyboardInjector keyboard_;
    X11WindowFinder windows_;
    std::unique_ptr<TestProcess> target_, other_;
    Window targetWindow_ = 0;
};

TEST_F(KeystrokeCommandsOnX11, TargetWindowIsActivatedAndGetsAllFiveKeysInOrder) {
    // No window has the title "ignored", so this finds the target only if the title flag of 0 is
    // respected.
    SendEntryKeys(Entry("ZorvaneTarget", 1, "ignored", 0));
    EXPECT_EQ(FocusedWindow(), targetWindow_);
    // Five presses, then five releases in the same order, not reversed. The client names a key by
    // its first keysym, so A reads "a" even with Shift held.
    EXPECT_EQ(
        target_->KeyLines(10),
        (Lines{"press Control_L", "press Shift_L", "press a", "press F1", "press Home",
               "release Control_L", "release Shift_L", "release a", "release F1", "release Home"}));
    EXPECT_TRUE(hosts_.messages.Texts().empty());
}

TEST_F(KeystrokeCommandsOnX11, MissingTargetWindowGivesTheMessageOfItsForm) {
    // The second and third entries each carry a text that a running window does have, but with its
    // flag at 0, so the other text alone decides and is the only one named. With both flags set
    // and both texts empty, the message names neither.
    const std::pair<CommandEntry, std::string> cases[] = {
        {Entry("NoSuchClass", 1, "No Such Title", 1),
         "Cannot find target-window with Class = NoSuchClass, and Title = No Such Title"},
        {Entry("NoSuchClass", 1, "Target", 0),
         "Cannot find target-window with Class = NoSuchClass"},
        {Entry("ZorvaneTarget", 0, "No Such Title", 1),
         "Cannot find target-window with Title = No Such Title"},
        {Entry("", 1, "", 1), "Cannot find target-window"},
    };
    for (const auto& [entry, message] : cases) {
        SendEntryKeys(entry);
    }
    // Comparing the whole list also catches an extra, missing or misordered message.
    Lines expected;
    for (const auto& [entry, message] : cases) {
        expected.push_back(message);
    }
    EXPECT_EQ(hosts_.messages.Texts(), expected);
    EXPECT_NE(FocusedWindow(), targetWindow_);
}

}  // namespace
