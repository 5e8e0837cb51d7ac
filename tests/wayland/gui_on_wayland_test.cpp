// The desktop program's editors on Qt's Wayland platform under a headless sway: keys typed
// through the compositor's virtual keyboard reach the keystroke editor with the names and codes
// of the X11 session; the TARGET icon of the target-window dialog offers the compositor's
// windows.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <vector>

#include "core/keyboard_injector.h"
#include "core/message_host.h"
#include "gui/app/resources.h"
#include "gui/dialogs/target_window_dialog.h"
#include "gui/widgets/key_combo_edit.h"
#include "gui/widgets/target_picker_button.h"
#include "platform/linux/wayland/wayland_keyboard_injector.h"
#include "platform/linux/wayland/wayland_window_finder.h"
#include "support/recording_host.h"
#include "wayland_test_support.h"

namespace {

// Presses the keys in order, then releases them in reverse, through the compositor.
void TypeCombination(KeyboardInjector& keyboard, const std::vector<std::uint32_t>& keys) {
    for (std::uint32_t key : keys)
        keyboard.SendKeyEvent(key, false);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        keyboard.SendKeyEvent(*key, true);
}

}  // namespace

class GuiOnWaylandTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { InitResources(); }

    void KeystrokeEditorNamesKeysAsOnX11() {
        QCOMPARE(QGuiApplication::platformName(), QString("wayland"));
        CKeyComboEdit editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The seat has a keyboard only once the virtual one is made: the window takes it then.
        WaylandKeyboardInjector keyboard;
        QTRY_VERIFY((TypeCombination(keyboard, {'A'}), editor.text() == "A"));
        TypeCombination(keyboard, {17, 16, '1'});  // Ctrl+Shift+1
        QTRY_COMPARE(editor.text(), QString("Ctrl + Shift + 1"));
        QVERIFY(editor.IsComplete());
        QCOMPARE(editor.KeyCodes(), (std::vector<std::uint32_t>{17, 16, 49}));
        TypeCombination(keyboard, {165, 116});  // Right Alt+F5
        QTRY_COMPARE(editor.text(), QString("Right Alt + F5"));
        QCOMPARE(editor.KeyCodes(), (std::vector<std::uint32_t>{18, 116}));
    }

    void TargetIconOffersTheCompositorsWindows() {
        HostFixture host;
        std::unique_ptr<TestProcess> first = StartTestWindow("zorvane.test.first", "First Window");
        std::unique_ptr<TestProcess> second =
            StartTestWindow("zorvane.test.second", "Second Window");
        QVERIFY(first && second);
        TargetWindowValues values;
        CTargetWindowDialog dialog(values, true);
        WaylandWindowFinder windows;
        dialog.SetWindowLister(&windows);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QStringList offered;
        QTimer::singleShot(200, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                offered << action->text();
                if (action->text() == "Second Window  [zorvane.test.second]")
                    menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mousePress(&dialog.TargetButton(), Qt::LeftButton);
        QVERIFY(offered.contains("First Window  [zorvane.test.first]"));
        QVERIFY(offered.contains("Second Window  [zorvane.test.second]"));
        QVERIFY(!dialog.TargetButton().IsPicking());
        QCOMPARE(dialog.TitleEdit().text(), QString("Second Window"));
        QCOMPARE(dialog.ClassEdit().text(), QString("zorvane.test.second"));
        QCOMPARE(host.messages.Texts(), std::vector<std::string>{});
    }
};

QTEST_MAIN(GuiOnWaylandTest)
#include "gui_on_wayland_test.moc"
