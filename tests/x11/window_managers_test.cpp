// Window activation and typing under real window managers with focus-stealing prevention
// (xfwm4, openbox, KWin) on the virtual X server: the window of an entry, found by its class,
// comes to the front from behind another window and from minimised, and the keys land in it, not
// in the window that had the focus. ctest runs this once per window manager, named by
// ZORVANE_TEST_WM.

// First: it includes GoogleTest and the engine's headers before Xlib.
#include "window_manager_fixture.h"

#include <chrono>

#include "platform/linux/x11/x11_keyboard_injector.h"
#include "platform/linux/x11/x11_window_finder.h"
#include "support/eventually.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

class EntryWindowTest : public WindowManagerTest {
  protected:
    void TypeCtrlS() {
        for (std::uint32_t code : {17u, 83u})
            injector_.SendKeyEvent(code, false);
        for (std::uint32_t code : {17u, 83u})
            injector_.SendKeyEvent(code, true);
    }

    X11WindowFinder finder_;
    X11KeyboardInjector injector_;
};

TEST_F(EntryWindowTest, TheEntrysWindowComesToTheFrontAndTakesTheKeys) {
    auto target = StartWindow({"--class", "ZorvaneTarget", "--title", "Notes"});
    const Window targetWindow = ManagedWindow(*target);
    auto other = StartWindow({"--class", "ZorvaneOther", "--title", "Other", "--x", "100"});
    const Window otherWindow = ManagedWindow(*other);
    const std::string targetClass = "ZorvaneTarget";

    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "from minimised" : "from behind another window");
        // The other window is in front with the focus, as after a click on it.
        ASSERT_TRUE(finder_.ActivateWindow(otherWindow));
        ASSERT_TRUE(Eventually([&] { return OnTop(otherWindow); }));
        if (minimised) {
            XIconifyWindow(display_, targetWindow, DefaultScreen(display_));
            XSync(display_, False);
            ASSERT_TRUE(Eventually([&] { return !Viewable(targetWindow); }));
        }

        const WindowId found = finder_.FindTopWindow(&targetClass, nullptr);
        ASSERT_EQ(found, targetWindow);
        ASSERT_TRUE(finder_.ActivateWindow(found));
        EXPECT_TRUE(Eventually([&] { return OnTop(targetWindow) && Viewable(targetWindow); }));
        TypeCtrlS();
        EXPECT_EQ(target->KeyLines(4),
                  (Lines{"press Control_L", "press s", "release Control_L", "release s"}));
        EXPECT_EQ(other->KeyLines(1, 200ms), Lines{}) << "keys went to the other window";
    }
}

}  // namespace
