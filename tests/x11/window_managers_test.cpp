// Window activation and typing under real window managers with focus-stealing prevention
// (xfwm4, openbox, KWin) on the virtual X server: the window of an entry, found by its class,
// comes to the front from behind another window and from minimised, and the keys land in it, not
// in the window that had the focus. ctest runs this once per window manager, named by
// ZORVANE_TEST_WM.

// First: it includes GoogleTest and the engine's headers before Xlib.
#include "x11_test_support.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/linux/x11/x11_keyboard_injector.h"
#include "platform/linux/x11/x11_window_finder.h"
#include "support/eventually.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The root window's list property, or nothing.
std::vector<Window> RootWindowList(Display* display, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Window> windows;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False),
                           0, 1024, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        auto* ids = reinterpret_cast<unsigned long*>(data);
        windows.assign(ids, ids + count);
    }
    if (data)
        XFree(data);
    return windows;
}

class WindowManagerTest : public X11Test {
  protected:
    void SetUp() override {
        X11Test::SetUp();
        const char* command = std::getenv("ZORVANE_TEST_WM");
        ASSERT_NE(command, nullptr) << "ZORVANE_TEST_WM names the window manager to start";
        std::istringstream words(command);
        std::vector<std::string> arguments;
        for (std::string word; words >> word;)
            arguments.push_back(word);
        windowManager_ = std::make_unique<TestProcess>(arguments);
        ASSERT_TRUE(Eventually(
            [&] { return !RootWindowList(display_, "_NET_SUPPORTING_WM_CHECK").empty(); }, 10s))
            << command << " did not start";
        // It says so before it is done starting: a window mapped meanwhile may stay unmanaged.
        // It is ready once a window mapped now gets managed.
        bool managing = false;
        for (int attempt = 0; attempt < 10 && !managing; ++attempt) {
            auto probe = StartWindow({"--class", "ZorvaneProbe"});
            const Window window = ReadyWindow(*probe);
            managing = Eventually([&] { return IsManaged(window); }, 1s);
        }
        ASSERT_TRUE(managing) << command << " manages no window";
    }
    void TearDown() override {
        windowManager_.reset();
        X11Test::TearDown();
    }

    bool IsManaged(Window window) {
        for (Window managed : RootWindowList(display_, "_NET_CLIENT_LIST"))
            if (managed == window)
                return true;
        return false;
    }

    // A test client's window once the window manager manages it.
    Window ManagedWindow(TestProcess& client) {
        const Window window = ReadyWindow(client);
        EXPECT_TRUE(Eventually([&] { return IsManaged(window); }));
        return window;
    }

    bool OnTop(Window window) {
        const std::vector<Window> stacking = RootWindowList(display_, "_NET_CLIENT_LIST_STACKING");
        return !stacking.empty() && stacking.back() == window;
    }

    bool Viewable(Window window) {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display_, window, &attributes) &&
               attributes.map_state == IsViewable;
    }

    void TypeCtrlS() {
        for (std::uint32_t code : {17u, 83u})
            injector_.SendKeyEvent(code, false);
        for (std::uint32_t code : {17u, 83u})
            injector_.SendKeyEvent(code, true);
    }

    std::unique_ptr<TestProcess> windowManager_;
    X11WindowFinder finder_;
    X11KeyboardInjector injector_;
};

TEST_F(WindowManagerTest, TheEntrysWindowComesToTheFrontAndTakesTheKeys) {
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
