// A message raised by a press, shown while another program has the focus, under real window
// managers with focus-stealing prevention (xfwm4, openbox, KWin) on the virtual X server: the
// message is on the screen, yet every key typed afterwards lands in the program that had the
// focus, before and after the message is closed with the mouse, and the main window is never
// raised. ctest runs this once per window manager, named by ZORVANE_TEST_WM.

// Qt and GoogleTest come before Xlib, whose macros (None, Bool, Status) break them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "gui/app/qt_message_host.h"
#include "window_manager_fixture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/linux/x11/x11_keyboard_injector.h"
#include "platform/linux/x11/x11_window_finder.h"
#include "support/eventually.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

constexpr std::uint32_t kSpace = 0x20;  // virtual-key code
const Lines kSpaceTyped = {"press space", "release space"};

// Polls the condition while Qt handles its events, up to the limit.
template <typename Condition>
bool EventuallyInQt(Condition condition, std::chrono::milliseconds limit = 5000ms) {
    return Eventually(
        [&] {
            QApplication::processEvents();
            return condition();
        },
        limit, 5ms);
}

class MessageFocusTest : public WindowManagerTest, public ::testing::WithParamInterface<bool> {
  protected:
    // As a front-window entry types Space.
    void TypeSpace() {
        injector_.SendKeyEvent(kSpace, false);
        injector_.SendKeyEvent(kSpace, true);
    }

    // The window manager's stacking order of the two windows: whether the first is above.
    bool StacksAbove(Window upper, Window lower) {
        const std::vector<Window> stacking = RootWindowList(display_, "_NET_CLIENT_LIST_STACKING");
        auto at = [&](Window window) {
            return std::find(stacking.begin(), stacking.end(), window);
        };
        return at(upper) != stacking.end() && at(lower) < at(upper);
    }

    // Whether the window asks never to be given the focus (WM_HINTS input False).
    bool RefusesFocus(Window window) {
        XWMHints* hints = XGetWMHints(display_, window);
        const bool refuses = hints && (hints->flags & InputHint) && !hints->input;
        if (hints)
            XFree(hints);
        return refuses;
    }

    // The window's _NET_WM_USER_TIME, or -1 when it has none.
    long UserTime(Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long time = -1;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_USER_TIME", False),
                               0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 1)
            time = long(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return time;
    }

    // A click of the first mouse button at the middle of the widget, as at the PC.
    void Click(QWidget& widget) {
        Window child = 0;
        int x = 0, y = 0;
        const QPoint middle = widget.mapTo(widget.window(), widget.rect().center());
        XTranslateCoordinates(display_, widget.window()->winId(), DefaultRootWindow(display_),
                              middle.x(), middle.y(), &x, &y, &child);
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }

    X11WindowFinder finder_;
    X11KeyboardInjector injector_;
};

// The parameter: the main window is shown (else it is hidden, as in the tray).
TEST_P(MessageFocusTest, EveryKeyAfterAMessageLandsInTheProgramThatHadTheFocus) {
    QWidget mainWindow;
    mainWindow.setWindowTitle("Zorvane");
    mainWindow.resize(300, 200);
    Window mainId = 0;
    if (GetParam()) {
        mainWindow.show();
        mainId = mainWindow.winId();
        ASSERT_TRUE(EventuallyInQt([&] { return IsManaged(mainId); }));
    }
    auto front = StartWindow({"--class", "ZorvaneFront", "--title", "Editor", "--x", "200"});
    const Window frontWindow = ManagedWindow(*front);
    ASSERT_TRUE(finder_.ActivateWindow(frontWindow));
    ASSERT_TRUE(EventuallyInQt([&] { return FocusedWindow() == frontWindow; }));

    QtMessageHost host;
    host.SetParentWindow(&mainWindow);
    std::thread press(
        [&] { host.Inform("\"/usr/bin/does-not-exist\" file not found.", MessageIcon::Error); });
    press.join();
    ASSERT_TRUE(EventuallyInQt([&] { return host.InformationBox(); }));
    QMessageBox& box = *host.InformationBox();
    const Window boxWindow = box.winId();
    ASSERT_TRUE(EventuallyInQt([&] { return IsManaged(boxWindow) && Viewable(boxWindow); }));
    EXPECT_TRUE(RefusesFocus(boxWindow));
    EXPECT_LE(UserTime(boxWindow), 0) << "a user time lets the window manager give it the focus";
    // The window manager restacks in its own time.
    EXPECT_TRUE(EventuallyInQt([&] { return StacksAbove(boxWindow, frontWindow); }))
        << "the message is hidden behind the program";

    for (int i = 0; i < 3; ++i)
        TypeSpace();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(front->KeyLines(2), kSpaceTyped) << "press " << i + 1 << " was lost";
    EXPECT_TRUE(EventuallyInQt([&] { return FocusedWindow() == frontWindow; }));
    EXPECT_TRUE(EventuallyInQt([&] { return host.InformationBox() == &box; }, 100ms))
        << "a key meant for the program closed the message";
    if (mainId) {
        EXPECT_TRUE(StacksAbove(frontWindow, mainId)) << "the main window was raised";
    }

    Click(*box.button(QMessageBox::Ok));
    ASSERT_TRUE(EventuallyInQt([&] { return !host.InformationBox(); }));
    TypeSpace();
    EXPECT_EQ(front->KeyLines(2), kSpaceTyped) << "the focus did not stay with the program";
    EXPECT_TRUE(EventuallyInQt([&] { return FocusedWindow() == frontWindow; }));
    if (mainId) {
        EXPECT_TRUE(StacksAbove(frontWindow, mainId)) << "the main window was raised";
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, MessageFocusTest, ::testing::Values(true, false),
                         [](const auto& each) { return each.param ? "Shown" : "Hidden"; });

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
