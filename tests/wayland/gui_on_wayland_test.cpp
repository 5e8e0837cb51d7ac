// The desktop program's editors on Qt's Wayland platform under a headless sway: keys typed
// through the compositor's virtual keyboard reach the keystroke editor with the names and codes
// of the X11 session.

#include <QTest>
#include <vector>

#include "gui/widgets/key_combo_edit.h"
#include "platform/linux/wayland/wayland_keyboard_injector.h"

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
};

QTEST_MAIN(GuiOnWaylandTest)
#include "gui_on_wayland_test.moc"
