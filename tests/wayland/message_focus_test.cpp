// A message raised by a press on Qt's Wayland platform under a headless sway, where any new
// window takes the focus: the message opens no window, it reaches the desktop's notification
// service (a stand-in records it) and the window's info panel line, and the keys typed
// afterwards still land in the program that had the focus.

#include <QApplication>
#include <QTest>
#include <thread>

#include "core/message_host.h"
#include "gui/app/qt_message_host.h"
#include "platform/linux/wayland/wayland_keyboard_injector.h"
#include "support/notification_stand_in.h"
#include "sway_tree.h"
#include "wayland_test_support.h"

namespace {

constexpr std::uint32_t kSpace = 0x20;  // virtual-key code
const std::vector<std::string> kSpaceTyped = {"press space", "release space"};

}  // namespace

class MessageFocusOnWaylandTest : public QObject {
    Q_OBJECT
  private slots:
    void APressMessageOpensNoWindowAndTheKeysStayWithTheProgram() {
        NotificationStandIn service;
        QVERIFY(service.Start());

        QWidget mainWindow;
        mainWindow.setWindowTitle("Zorvane");
        mainWindow.resize(300, 200);
        mainWindow.show();
        QTRY_COMPARE(SwayViews().size(), std::size_t(1));
        std::unique_ptr<TestProcess> front = StartTestWindow("zorvane.test.front", "Editor");
        QVERIFY(front);
        WaylandKeyboardInjector keyboard;
        keyboard.SendKeyEvent(0, false);  // no key: only makes the keyboard
        QVERIFY(front->WaitForLine("focus"));
        QTRY_COMPARE(FocusedAppId(), std::string("zorvane.test.front"));

        QtMessageHost host;
        host.SetParentWindow(&mainWindow);
        std::string note;  // the window's info panel line
        host.SetNoteLine([&](const std::string& text) { note = text; });
        std::thread press([&] {
            host.Inform("\"/usr/bin/does-not-exist\" file not found.", MessageIcon::Error);
        });
        press.join();
        QTRY_VERIFY_WITH_TIMEOUT(service.Notified("does-not-exist"), 10000);
        QVERIFY(!host.InformationBox());
        QCOMPARE(note, std::string("\"/usr/bin/does-not-exist\" file not found."));

        for (int i = 0; i < 3; ++i) {
            keyboard.SendKeyEvent(kSpace, false);
            keyboard.SendKeyEvent(kSpace, true);
        }
        for (int i = 0; i < 3; ++i)
            QCOMPARE(front->KeyLines(2), kSpaceTyped);
        QCOMPARE(FocusedAppId(), std::string("zorvane.test.front"));
        QCOMPARE(SwayViews().size(), std::size_t(2));  // the main window and the program
    }
};

QTEST_MAIN(MessageFocusOnWaylandTest)
#include "message_focus_test.moc"
