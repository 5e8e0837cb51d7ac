// First: it includes GoogleTest and the engine's headers before Xlib.
#include "x11_test_support.h"

#include <string>

#include "platform/linux/x11/x11_keyboard_injector.h"
#include "platform/window_at_point.h"
#include "platform/linux/x11/x11_window_finder.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kClass = "ZorvaneFinderTest";
const std::string kTitle = "Zorvane Finder \xC3\xA9t\xC3\xA9 \xE2\x9C\x93";  // UTF-8 title

class WindowFinding : public X11Test {
  protected:
    // Each test starts with one mapped window of kClass and kTitle at 100,100, and window_ holds
    // its id.
    void SetUp() override {
        X11Test::SetUp();
        client_ = StartWindow({"--class", kClass, "--title", kTitle, "--x", "100", "--y", "100"});
        window_ = ReadyWindow(*client_);
        ASSERT_NE(window_, 0u);
    }

    // A null pointer leaves that property out of the comparison; two null pointers accept any
    // window.
    WindowId Find(const std::string* windowClass, const std::string* title) {
        return finder_.FindTopWindow(windowClass, title);
    }

    X11WindowFinder finder_;
    std::unique_ptr<TestProcess> client_;
    Window window_ = 0;
};

TEST_F(WindowFinding, FindsByClassByTitleAndByBoth) {
    EXPECT_EQ(Find(&kClass, nullptr), window_);
    EXPECT_EQ(Find(nullptr, &kTitle), window_);
    EXPECT_EQ(Find(&kClass, &kTitle), window_);
    EXPECT_NE(Find(nullptr, nullptr), 0u);
}

TEST_F(WindowFinding, ComparesClassAndTitleExactly) {
    const std::string other = "NoSuchWindow";
    // The first seven characters, "Zorvane", are a true prefix of the title and must still not
    // match.
    const std::string prefix = kTitle.substr(0, 7);
    const std::string lowerClass = "zorvanefindertest";
    const std::string instanceName = "zorvane-test";  // the other part of WM_CLASS
    EXPECT_EQ(Find(&other, nullptr), 0u);
    EXPECT_EQ(Find(nullptr, &other), 0u);
    EXPECT_EQ(Find(&kClass, &other), 0u);
    EXPECT_EQ(Find(&other, &kTitle), 0u);
    EXPECT_EQ(Find(nullptr, &prefix), 0u);
    EXPECT_EQ(Find(&lowerClass, nullptr), 0u);
    EXPECT_EQ(Find(&instanceName, nullptr), 0u);
}

TEST_F(WindowFinding, TheTopWindowOfAClassComesFirst) {
    auto second = StartWindow({"--class", kClass, "--title", "Second", "--x", "150"});
    Window secondWindow = ReadyWindow(*second);
    // The second window was mapped later and so lies above the first, although both have the
    // class.
    EXPECT_EQ(Find(&kClass, nullptr), secondWindow);
    ASSERT_TRUE(finder_.ActivateWindow(window_));  // raises it
    EXPECT_EQ(Find(&kClass, nullptr), window_);
}

TEST_F(WindowFinding, ListsTheWindowsInTheOrderTheyAreFound) {
    auto second = StartWindow({"--class", kClass, "--title", "Second", "--x", "150"});
    ASSERT_NE(ReadyWindow(*second), 0u);
    std::optional<std::vector<ListedWindow>> listed = finder_.ListWindows();
    ASSERT_TRUE(listed);
    std::vector<std::string> ours;
    // Other windows may be on the server too, so only those of the test's class are compared.
    for (const ListedWindow& window : *listed)
        if (window.windowClass == kClass)
            ours.push_back(window.title);
    EXPECT_EQ(ours, (std::vector<std::string>{"Second", kTitle}));  // the top one first
}

TEST_F(WindowFinding, Latin1WmNameAndFramedClientsAreFound) {
    const std::string latin1Title = "Caf\xE9";    // as WM_NAME holds it
    const std::string utf8Title = "Caf\xC3\xA9";  // as it is compared
    const std::string framedClass = "ZorvaneFramed";
    // The client stores the single byte E9 in WM_NAME and sets no _NET_WM_NAME. The finder must
    // turn it into the UTF-8 pair C3 A9 for the search below to match.
    auto plain =
        StartWindow({"--class", "ZorvaneLatin1", "--title", latin1Title, "--latin1-title"});
    // The top-level window here is a bare frame without class or title; the class and WM_STATE are
    // on the window inside it, whose id the client prints as ready.
    auto framed = StartWindow({"--class", framedClass, "--title", "Framed", "--framed"});
    Window plainWindow = ReadyWindow(*plain);
    Window framedClient = ReadyWindow(*framed);
    EXPECT_EQ(Find(nullptr, &utf8Title), plainWindow);
    EXPECT_EQ(Find(&framedClass, nullptr), framedClient) << "the client inside the frame";
}

TEST_F(WindowFinding, ActivatedWindowGetsTheFocusAndTheKeys) {
    ASSERT_TRUE(finder_.ActivateWindow(Find(&kClass, &kTitle)));
    EXPECT_EQ(FocusedWindow(), window_);
    X11KeyboardInjector injector;
    // The first pass presses Ctrl and S, the second releases them in the same order.
    for (bool release : {false, true}) {
        injector.SendKeyEvent(17, release);
        injector.SendKeyEvent(83, release);
    }
    EXPECT_EQ(client_->KeyLines(4),
              (Lines{"press Control_L", "press s", "release Control_L", "release s"}));
}

TEST_F(WindowFinding, WindowThatCannotBeActivatedGivesFalse) {
    // The client prints "ready" for an unmapped window as well, so its id is known although it
    // cannot take the focus.
    auto hidden = StartWindow({"--class", "ZorvaneHidden", "--unmapped"});
    Window hiddenWindow = ReadyWindow(*hidden);
    EXPECT_FALSE(finder_.ActivateWindow(hiddenWindow));
    // Stop returns only after the client has ended. The server destroys a client's windows when
    // its connection closes, so the id is stale from then on.
    hidden->Stop();
    XSync(display_, False);
    EXPECT_FALSE(finder_.ActivateWindow(hiddenWindow)) << "a window that is gone";
    EXPECT_FALSE(finder_.ActivateWindow(0));
    EXPECT_EQ(Find(nullptr, &kTitle), window_) << "the finder still works";
}

TEST_F(WindowFinding, WithAWindowManagerActivationGoesThroughIt) {
    // The test client doubles as a small window manager. It has to be ready before the managed
    // window starts, because it lists only windows whose mapping it sees.
    TestProcess windowManager({TestClientPath(), "wm"});
    ASSERT_TRUE(windowManager.WaitForLine("ready"));
    auto managed = StartWindow({"--class", "ZorvaneManaged", "--title", "Managed"});
    Window managedWindow = ReadyWindow(*managed);
    const std::string managedClass = "ZorvaneManaged";
    WindowId found = 0;
    // At most 100 tries with waits of 20 ms, about two seconds in all.
    for (int attempt = 0; attempt < 100 && found == 0; ++attempt) {  // the list follows the map
        found = Find(&managedClass, nullptr);
        if (found == 0) {
            // The window manager prints no line starting with "never", so this is a short pause.
            // It also takes every line that arrives meanwhile, so it must not run after the
            // activation, whose line is read below.
            windowManager.WaitForLine("never", std::chrono::milliseconds(20));
        }
    }
    ASSERT_EQ(found, managedWindow);

    ASSERT_TRUE(finder_.ActivateWindow(found));
    std::optional<std::string> request = windowManager.WaitForLine("activate ");
    ASSERT_TRUE(request);
    // Source 2 is the value the window manager hints give to pagers and other tools that act
    // directly for the user.
    EXPECT_TRUE(
        request->starts_with("activate " + std::to_string(managedWindow) + " source 2 time "));
    // The timestamp is the last word of the line. 0 would be CurrentTime, which tells a window
    // manager nothing about when the user acted.
    EXPECT_NE(request->substr(request->rfind(' ') + 1), "0") << "a real timestamp";
    EXPECT_EQ(FocusedWindow(), managedWindow);
}

TEST_F(WindowFinding, WindowAtAPointIsTheInnermostWithATitleOrClass) {
    auto withChild = StartWindow({"--class", "ZorvaneOuter", "--title", "Outer", "--x", "400",
                                  "--y", "300", "--child", "ZorvaneInner", "Inner"});
    auto framed = StartWindow({"--class", "ZorvaneFramedPick", "--title", "Framed Pick", "--x",
                               "700", "--y", "300", "--framed"});
    // The client prints "child" before "ready", and waiting for a line discards those before it,
    // so the two waits must stay in this order.
    ASSERT_TRUE(withChild->WaitForLine("child "));
    ASSERT_NE(ReadyWindow(*withChild), 0u);
    Window framedClient = ReadyWindow(*framed);

    // The child is 60 by 40, so it covers 420 to 479 across and 320 to 359 down on the screen.
    std::optional<PointedWindow> inner = WindowAt(430, 330);  // child at 20,20 inside 400,300
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->title, "Inner");
    EXPECT_EQ(inner->windowClass, "ZorvaneInner");

    // This is 150,120 within the outer window: inside its 200 by 150, but beyond the child.
    std::optional<PointedWindow> outer = WindowAt(550, 420);
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->title, "Outer");
    EXPECT_EQ(outer->windowClass, "ZorvaneOuter");

    // The frame starts at 700,300 and its client at 710,320. The point hits only the frame, which
    // has no title or class, and the client inside it must be given instead.
    std::optional<PointedWindow> frameEdge = WindowAt(702, 305);  // on the bare frame
    ASSERT_TRUE(frameEdge);
    EXPECT_EQ(frameEdge->window, framedClient);
    EXPECT_EQ(frameEdge->title, "Framed Pick");

    // The test's windows end at 900 across and 450 down at the furthest, so this point is clear of
    // them.
    EXPECT_FALSE(WindowAt(1015, 760)) << "only the root window there";

    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, 435, 335);
    // Makes the server carry out the pointer move before the lookup asks where the pointer is.
    // 435,335 lies in the child.
    XSync(display_, False);
    std::optional<PointedWindow> pointed = WindowUnderPointer();
    ASSERT_TRUE(pointed);
    EXPECT_EQ(pointed->title, "Inner");
}

}  // namespace
