// The keystroke editor on the offscreen platform. Key events carry their key in the native scan
// code (virtual-key code, plus 0x100 for a right-hand key); the names come from the platform's
// table of key names, as the X server's keys would give them.

#include <QShortcut>
#include <QTest>

#include "commands/key_names.h"
#include "gui/widgets/key_combo_edit.h"

namespace {

// The bit lies just above the virtual-key byte, so masking with 0xFF removes it: right Shift is
// 0x110 and becomes 16, the same code as left Shift.
constexpr quint32 kRightSide = 0x100;

// This is the key reader the tests give to the editor. Events made by Send carry their code in the
// scan code; events made by QTest have scan code 0 and are translated from their Qt key.
KeyOfEvent KeyOfTestEvent(const QKeyEvent& event) {
    quint32 code = event.nativeScanCode();
    if (code == 0) {  // sent by QTest: the key's letter or modifier
        // Qt's values for these keys lie outside the byte range, and their low byte is a different
        // code: Key_Shift ends in 0x20, which would read as Space. Letters need no entry, since
        // Key_S is already 83.
        switch (event.key()) {
            case Qt::Key_Shift:
                code = 16;
                break;
            case Qt::Key_Control:
                code = 17;
                break;
            case Qt::Key_Alt:
                code = 18;
                break;
            case Qt::Key_Return:
                code = 13;
                break;
            case Qt::Key_Escape:
                code = 27;
                break;
            case Qt::Key_Tab:
                code = 9;
                break;
            case Qt::Key_Backspace:
                code = 8;
                break;
            default:
                code = quint32(event.key()) & 0xFF;
        }
    }
    std::uint32_t virtualKey = code & 0xFF;
    // The side bit affects only the name. The code returned is the same for left and right.
    return {virtualKey, KeyName(virtualKey, (code & kRightSide) != 0)};
}

// The names are those used in the scripts and need not be the ones the editor shows: RShift
// appears there as "Right Shift".
struct KeyToken {
    const char* name;
    quint32 code;
};

constexpr KeyToken kKeys[] = {
    {"Shift", 16}, {"RShift", 16 | kRightSide},
    {"Ctrl", 17},  {"RCtrl", 17 | kRightSide},
    {"Alt", 18},   {"Win", 91},
    {"S", 83},     {"T", 84},
    {"Enter", 13}, {"Esc", 27},
    {"Tab", 9},    {"Backspace", 8},
    {"Space", 32}, {"Nameless", 0xE8},  // a code no key has: an empty name
};

// The match is exact, including case. A misspelled key in a script ends the run at once, so no
// test can pass or fail on a key that was never sent.
quint32 CodeOf(const QString& name) {
    for (const KeyToken& key : kKeys)
        if (name == key.name)
            return key.code;
    qFatal("unknown key %s", qPrintable(name));
}

// The event has an unknown Qt key, no modifiers and no text, so the editor can learn the key only
// through its key reader. sendEvent returns after the event is handled, so the event may live on
// the stack and the text can be checked straight away.
void Send(CKeyComboEdit& edit, QEvent::Type type, quint32 code, bool autoRepeat) {
    QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, code, 0, 0, QString(), autoRepeat);
    QCoreApplication::sendEvent(&edit, &event);
}

// "Ctrl+ S+ S- Ctrl-": + presses a key, - releases it, * holds it until the keyboard repeats
// it (a repeated release and press, as the X server sends them).
void Play(CKeyComboEdit& edit, const QString& script) {
    // The last character of a token is the action and the rest is the key name: "RShift+" looks up
    // RShift and presses it.
    for (const QString& token : script.split(' ', Qt::SkipEmptyParts)) {
        quint32 code = CodeOf(token.chopped(1));
        switch (token.back().toLatin1()) {
            case '+':
                Send(edit, QEvent::KeyPress, code, false);
                break;
            case '-':
                Send(edit, QEvent::KeyRelease, code, false);
                break;
            case '*':
                // Both events carry the auto-repeat flag, which is how the editor can tell this
                // release from a real one.
                Send(edit, QEvent::KeyRelease, code, true);
                Send(edit, QEvent::KeyPress, code, true);
                break;
        }
    }
}

// Works on any range of codes, so it serves both the full list and the fixed-length command codes.
// An empty range gives an empty string, which the row with all modifiers released relies on.
QString Joined(const auto& codes) {
    QStringList numbers;
    for (std::uint32_t code : codes)
        numbers.append(QString::number(code));
    return numbers.join(' ');
}

// Records the keys that reach the page around the editor.
class Page : public QWidget {
  public:
    QList<int> keys;

  protected:
    // Qt passes a key event on to the parent when the child ignores it, so a key in this list is
    // one the editor did not keep for itself.
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

}  // namespace

class KeyComboEditTest : public QObject {
    Q_OBJECT
  private slots:
    // QtTest pairs this with the test of the same name and runs that test once for each row. The
    // values of a row must follow the order of the columns: script, shown text, codes.
    void RecordsTheCombinationAsPressed_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("codes");
        QTest::newRow("releases after the final key change nothing") << "Ctrl+ S+ S- Ctrl-"
                                                                     << "Ctrl + S"
                                                                     << "17 83";
        // Shift is taken out again on its release because no final key has come yet; once S is
        // down, releases no longer matter, as the row above shows.
        QTest::newRow("a modifier released before the final key leaves") << "Ctrl+ Shift+ Shift- S+"
                                                                         << "Ctrl + S"
                                                                         << "17 83";
        // S completes the combination. Ctrl was never released, but it is not carried over, so the
        // result is "T" and not "Ctrl + T".
        QTest::newRow("the next press starts a new combination") << "Ctrl+ S+ T+"
                                                                 << "T"
                                                                 << "84";
        QTest::newRow("modifiers in press order") << "Shift+ Ctrl+ S+"
                                                  << "Shift + Ctrl + S"
                                                  << "16 17 83";
        // The repeated press counts as a new press after a finished combination, so Ctrl drops out
        // although it is still held.
        QTest::newRow("a held final key repeats as a new combination") << "Ctrl+ S+ S*"
                                                                       << "S"
                                                                       << "83";
        // If the repeated release and press were taken as real ones, Shift would move behind Ctrl
        // and give 17 16 83.
        QTest::newRow("a held modifier adds nothing and keeps its place")
            << "Shift+ Ctrl+ Shift* S+"
            << "Shift + Ctrl + S"
            << "16 17 83";
        QTest::newRow("left and right Shift: two names, one code") << "Shift+ RShift+ S+"
                                                                   << "Shift + Right Shift + S"
                                                                   << "16 16 83";
        // No final key ever came, so each release takes its modifier away until nothing is left,
        // in whatever order they are released.
        QTest::newRow("modifiers alone, all released") << "Win+ Alt+ Alt- Win-"
                                                       << ""
                                                       << "";
        // The missing name leaves the separator at the end of the text, while the code 232, which
        // is 0xE8, is still recorded.
        QTest::newRow("a key without a name") << "Ctrl+ Nameless+"
                                              << "Ctrl + "
                                              << "17 232";
    }

    void RecordsTheCombinationAsPressed() {
        QFETCH(QString, script);
        QFETCH(QString, text);
        QFETCH(QString, codes);
        CKeyComboEdit edit;
        // The reader has to be set before the first event, because it is what turns the scripted
        // scan codes into keys.
        edit.SetKeyReader(KeyOfTestEvent);
        Play(edit, script);
        QCOMPARE(edit.text(), text);
        QCOMPARE(Joined(edit.KeyCodes()), codes);
    }

    // Six keys go in. The text and the full list keep all six, but the command codes stop after
    // the fifth, so the final S, code 83, is cut off there.
    void ShowsEveryKeyButACommandKeepsFive() {
        CKeyComboEdit edit;
        edit.SetKeyReader(KeyOfTestEvent);
        Play(edit, "Shift+ RShift+ Ctrl+ RCtrl+ Alt+ S+");
        QCOMPARE(edit.text(), QString("Shift + Right Shift + Ctrl + Right Ctrl + Alt + S"));
        QCOMPARE(Joined(edit.KeyCodes()), QString("16 16 17 17 18 83"));
        QCOMPARE(Joined(edit.CommandKeyCodes()), QString("16 16 17 17 18"));
        Play(edit, "T+");
        // A shorter combination is filled up with zeros to five codes, and none of the previous
        // combination's codes remain behind it.
        QCOMPARE(Joined(edit.CommandKeyCodes()), QString("84 0 0 0 0"));
    }

    // The keys a remote needs as commands, alone and with modifiers.
    void RecordsEnterEscapeTabBackspaceAndSpace_data() {
        // The columns must have the same names as in the other table, because the test below runs
        // the same body and that body fetches them by name.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("codes");
        QTest::newRow("Enter") << "Enter+ Enter-"
                               << "Enter"
                               << "13";
        QTest::newRow("Ctrl + Enter") << "Ctrl+ Enter+"
                                      << "Ctrl + Enter"
                                      << "17 13";
        QTest::newRow("Esc") << "Esc+"
                             << "Esc"
                             << "27";
        QTest::newRow("Alt + Tab") << "Alt+ Tab+"
                                   << "Alt + Tab"
                                   << "18 9";
        QTest::newRow("Shift + Tab") << "Shift+ Tab+"
                                     << "Shift + Tab"
                                     << "16 9";
        QTest::newRow("Ctrl + Backspace") << "Ctrl+ Backspace+"
                                          << "Ctrl + Backspace"
                                          << "17 8";
        QTest::newRow("Space") << "Space+"
                               << "Space"
                               << "32";
        QTest::newRow("Shift + Space") << "Shift+ Space+"
                                       << "Shift + Space"
                                       << "16 32";
    }
    // QFETCH reads the row of the test now running, so the shared body gets the rows above. These
    // events carry no Qt key, so Qt's own handling of Enter, Escape and Tab is left to the next
    // test.
    void RecordsEnterEscapeTabBackspaceAndSpace() { RecordsTheCombinationAsPressed(); }

    // Typed characters never reach the text; Enter, Escape and Tab are recorded, never reach
    // the page (no Add) and do not move the focus.
    void TypedCharactersAreNotRecordedAndThePageGetsNoKey() {
        Page page;
        // The page is the parent and deletes the editor, the second field and the shortcut when it
        // goes out of scope.
        auto* edit = new CKeyComboEdit(&page);
        edit->SetKeyReader(KeyOfTestEvent);
        // The second field gives Tab somewhere to go; without it the focus check at the end would
        // prove nothing.
        auto* next = new QLineEdit(&page);
        next->move(0, 40);
        auto* shortcut = new QShortcut(QKeySequence("Ctrl+S"), &page);
        int shortcutsFired = 0;
        connect(shortcut, &QShortcut::activated, [&] { ++shortcutsFired; });
        page.show();
        // Focus and window shortcuts work only in an active window, so the test waits for that
        // before it sends keys.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());

        // QTest presses Ctrl before S, so the key reader sees 17 and then 83. The editor must
        // claim the combination before the shortcut does.
        QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);  // the page's own shortcut too
        QCOMPARE(edit->text(), QString("Ctrl + S"));
        QCOMPARE(shortcutsFired, 0);
        QTest::keyClicks(edit, "t");  // types "t": only the key's name shows
        QCOMPARE(edit->text(), QString("T"));

        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), QString("Enter"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), QString("Esc"));
        // An ordinary widget would give up the focus on Tab, so the text and the focus are both
        // checked.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(), QString("Tab"));
        QVERIFY(edit->hasFocus());
        QCOMPARE(page.keys, QList<int>{});
    }

    // The menu at the field's end chooses keys a keyboard cannot type.
    void TheMenuChoosesMediaKeys() {
        // No key reader is set here, because a choice from the menu is not a key event.
        CKeyComboEdit edit;
        QStringList offered;
        for (QAction* action : edit.KeyMenu().actions())
            offered << action->text();
        // Only these names are looked for, so the menu may offer more; a missing one is named in
        // the failure.
        for (const char* name : {"Play/Pause Media", "Volume Up", "Volume Mute", "Next Track",
                                 "Browser Back", "Prnt Scrn", "Pause"})
            QVERIFY2(offered.contains(name), name);
        for (QAction* action : edit.KeyMenu().actions())
            if (action->text() == "Volume Up")
                action->trigger();
        QCOMPARE(edit.text(), QString("Volume Up"));
        // A single menu choice replaces the press of a final key: it sets the name and the code
        // together and leaves the combination complete.
        QCOMPARE(Joined(edit.KeyCodes()), QString("175"));
        QVERIFY(edit.IsComplete());
    }
};

QTEST_MAIN(KeyComboEditTest)
#include "key_combo_edit_test.moc"
