// The target-window dialog on the offscreen platform, with the recording host and a window
// picker that answers what the test says. With ZORVANE_SHOTS set to a folder, the dialog as it
// offers a list is saved there as target_window_dialog_list@SCALE.png.

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/message_host.h"
#include "gui/app/resources.h"
#include "gui/dialogs/target_window_dialog.h"
#include "gui/widgets/target_picker_button.h"
#include "support/recording_host.h"

namespace {

using Texts = std::vector<std::string>;

// The lookup goes by visible caption, and the first match wins. A caption that is not there ends
// the whole run through qFatal, so the function has no null case and callers need no check.
QPushButton& Button(CTargetWindowDialog& dialog, const QString& caption) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == caption)
            return *button;
    qFatal("no button %s", qPrintable(caption));
}

// The dialog on show, with the picker answering `pointed`.
struct OpenDialog {
    // OK writes into `values`, so the caller's object must outlive this struct. The tests get that
    // by declaring the values first.
    explicit OpenDialog(TargetWindowValues& values, bool readOnly = true)
        : dialog(values, readOnly) {
        // The lambda reads `pointed` when the dialog asks, not when it is set up, so a test may
        // change the answer between two drags.
        dialog.SetWindowPicker([this] { return pointed; });
        dialog.show();
    }
    void Ok() { QTest::mouseClick(&Button(dialog, "OK"), Qt::LeftButton); }
    void Cancel() { QTest::mouseClick(&Button(dialog, "Cancel"), Qt::LeftButton); }
    // One whole drag, checked at both ends: the press swaps the icon and sets an override cursor,
    // and the release puts both back. A failed check returns from this helper only, and the
    // calling test then runs on.
    void Drag() {
        TargetPickerButton& target = dialog.TargetButton();
        QTest::mousePress(&target, Qt::LeftButton);
        QVERIFY(target.IsPicking());
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(target.ShownIcon().toImage(), ResourcePixmap("icons/target_empty.png").toImage());
        // The point is in the button's own coordinates and lies outside it. The place has no
        // effect on the result because the picker answers `pointed` without looking at a position.
        QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(-300, 500));  // anywhere
        QVERIFY(!target.IsPicking());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(target.ShownIcon().toImage(), ResourcePixmap("icons/target.png").toImage());
    }

    // Empty stands for a drop on no window. Declared before `dialog`, it is destroyed after it, so
    // the picker's lambda never reads a member that is already gone.
    std::optional<PointedWindow> pointed;
    CTargetWindowDialog dialog;
};

// The text must match exactly, and hidden labels count too. A false answer therefore means that no
// label has this text, not merely that it is out of sight.
bool HasLabel(const QWidget& dialog, const QString& text) {
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text() == text)
            return true;
    return false;
}

// A window backend's list as the test sets it; nothing: the session shows none.
class FakeLister : public WindowLister {
  public:
    // Empty optional and empty vector are different answers. Without a value the dialog reports a
    // message, while an empty vector still opens a menu, with one disabled entry.
    std::optional<std::vector<ListedWindow>> ListWindows() override { return windows; }
    std::optional<std::vector<ListedWindow>> windows;
};

// The texts of the pop-up menu open now, then the one with the text chosen (none: closed).
QStringList ChooseFromOpenMenu(const QString& choice) {
    // This has to run from a timer, because the mouse press that opens the menu does not return
    // until the menu has closed.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return {};
    QStringList texts;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        // The suffix goes into the returned text only. The comparison below uses the bare text, so
        // asking for a disabled entry matches its words but still chooses nothing.
        texts << action->text() + (action->isEnabled() ? "" : " (disabled)");
        if (action->text() == choice && action->isEnabled())
            chosen = action;
    }
    if (chosen) {
        // Return on the active entry triggers it and closes the menu, as a user's choice would.
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        // Without this the menu would stay open and the press waiting on it would hang the test.
        menu->close();
    }
    return texts;
}

}  // namespace

class TargetWindowDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { InitResources(); }
    // Qt Test runs this before each test function and cleanup() after it, so recorded messages
    // never carry over from one test to the next.
    void init() { host_ = std::make_unique<HostFixture>(); }
    void cleanup() { host_.reset(); }

    void OpensWithTheStoredValues() {
        TargetWindowValues values{
            .windowClass = "notes", .title = "Untitled - Notes", .matchByTitle = true};
        OpenDialog open(values);
        CTargetWindowDialog& dialog = open.dialog;
        QCOMPARE(dialog.windowTitle(), QString("Target Window Settings"));
        QCOMPARE(dialog.TitleEdit().text(), QString("Untitled - Notes"));
        QCOMPARE(dialog.ClassEdit().text(), QString("notes"));
        QVERIFY(dialog.MatchByTitleBox().isChecked());
        QVERIFY(!dialog.MatchByClassBox().isChecked());
        QVERIFY(dialog.TitleEdit().isReadOnly());
        QVERIFY(dialog.ClassEdit().isReadOnly());

        // A second dialog on the same values while the first is still open; only the read-only
        // flag differs.
        OpenDialog editable(values, false);  // "Enable Title/Class String Editing" on
        QVERIFY(!editable.dialog.TitleEdit().isReadOnly());
        QVERIFY(!editable.dialog.ClassEdit().isReadOnly());
    }

    void OkRefusesWhatCannotFindAWindowAndKeepsWhatItStored() {
        TargetWindowValues values;
        OpenDialog open(values, false);
        // A checked box does not help while both texts are empty: the missing text is what gets
        // reported.
        open.dialog.MatchByTitleBox().setChecked(true);
        open.Ok();
        QCOMPARE(host_->messages.Texts(), Texts{"ERROR : No target window specified"});
        QVERIFY(open.dialog.isVisible());
        QCOMPARE(values.matchByTitle, true);  // stored before the check

        host_->messages.Clear();
        // Now the reverse case, a class text with no box checked, reaches the other refusal. The
        // blank at the end of that message is part of the exact comparison.
        open.dialog.MatchByTitleBox().setChecked(false);
        open.dialog.MatchByClassBox().setChecked(false);
        QTest::keyClicks(&open.dialog.ClassEdit(), "xterm");
        open.Ok();
        QCOMPARE(host_->messages.Texts(), Texts{"ERROR : No matcher selected "});
        QVERIFY(open.dialog.isVisible());

        open.Cancel();
        QVERIFY(!open.dialog.isVisible());
        QCOMPARE(open.dialog.result(), int(QDialog::Rejected));
        // Cancel does not roll back to the values from before the opening. Each OK stores first
        // and checks afterwards, so the refused one has already written "xterm" and the cleared
        // box.
        QCOMPARE(values.windowClass, "xterm");  // what the refused OK stored
        QCOMPARE(values.matchByTitle, false);
    }

    void OkNeedsTheTextOfEveryBoxTicked() {
        const char* noClass = "ERROR : \"Match By Class\" is ticked, but the class is empty";
        const char* noTitle = "ERROR : \"Match By Title\" is ticked, but the title is empty";
        const struct {
            TargetWindowValues values;
            const char* refusal;  // none: accepted
        } cases[] = {
            {{.windowClass = "mpv", .title = "", .matchByClass = true}, nullptr},
            {{.windowClass = "", .title = "Movie", .matchByTitle = true}, nullptr},
            {{"mpv", "Movie", true, true}, nullptr},
            {{.windowClass = "mpv", .title = "Movie", .matchByClass = true}, nullptr},
            {{.windowClass = "", .title = "Movie", .matchByClass = true}, noClass},
            {{.windowClass = "mpv", .title = "", .matchByTitle = true}, noTitle},
            {{.windowClass = "mpv", .title = "", .matchByClass = true, .matchByTitle = true},
             noTitle},
            {{.windowClass = "", .title = "Movie", .matchByClass = true, .matchByTitle = true},
             noClass},
        };
        for (const auto& c : cases) {
            TargetWindowValues values = c.values;
            OpenDialog open(values, false);
            open.Ok();
            QCOMPARE(host_->messages.TakeTexts(), c.refusal ? Texts{c.refusal} : Texts{});
            QCOMPARE(open.dialog.result(), int(c.refusal ? QDialog::Rejected : QDialog::Accepted));
            QCOMPARE(open.dialog.isVisible(), c.refusal != nullptr);
        }
    }

    void AWindowPickedWithoutAClassCannotBeMatchedByClass() {
        TargetWindowValues values;
        OpenDialog open(values);
        open.pointed = PointedWindow{.title = "Movie", .windowClass = ""};
        open.Drag();
        open.dialog.MatchByClassBox().setChecked(true);
        open.Ok();
        QCOMPARE(host_->messages.TakeTexts(),
                 Texts{"ERROR : \"Match By Class\" is ticked, but the class is empty"});
        QVERIFY(open.dialog.isVisible());
        open.dialog.MatchByClassBox().setChecked(false);
        open.dialog.MatchByTitleBox().setChecked(true);
        open.Ok();
        QCOMPARE(host_->messages.Texts(), Texts{});
        QCOMPARE(open.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(values.title, "Movie");
    }

    void CancelKeepsTheValuesFromBeforeTheOpening() {
        TargetWindowValues values{.windowClass = "mailer", .title = "Mail", .matchByClass = true};
        OpenDialog open(values, false);
        open.dialog.TitleEdit().setText("Other");
        open.dialog.MatchByTitleBox().setChecked(true);
        // No OK came before, so the edits exist only in the widgets and are dropped with them.
        open.Cancel();
        QCOMPARE(values.title, "Mail");
        QCOMPARE(values.matchByTitle, false);
    }

    void AFieldLeftAsItWasKeepsItsBytes() {
        // A lone \xE9 byte is not valid UTF-8. Decoding the title for the edit field and encoding
        // it back as UTF-8 would replace that byte, so OK must leave the stored string alone when
        // the field was not edited.
        TargetWindowValues values{.windowClass = "", .title = "Caf\xE9", .matchByTitle = true};
        OpenDialog open(values);
        open.Ok();
        QCOMPARE(open.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(values.title, "Caf\xE9");
    }

    void DraggingTheTargetFillsTitleAndClassEvenWhenReadOnly() {
        TargetWindowValues values{.windowClass = "older", .title = "old", .matchByClass = true};
        // Read-only is the default here. It stops typing, but not the text the dialog sets itself
        // after a drop.
        OpenDialog open(values);
        open.pointed = PointedWindow{42, "Terminal - bash", "xterm"};
        open.Drag();
        QCOMPARE(open.dialog.TitleEdit().text(), QString("Terminal - bash"));
        QCOMPARE(open.dialog.ClassEdit().text(), QString("xterm"));
        QVERIFY(!open.dialog.MatchByTitleBox().isChecked());  // the boxes stay
        QVERIFY(open.dialog.MatchByClassBox().isChecked());
        QCOMPARE(values.title, "old");  // stored by OK only
        QCOMPARE(host_->messages.Texts(), Texts{});

        // With nothing under the pointer the drop only reports a message, and the fields keep what
        // the first drag put there.
        open.pointed.reset();
        open.Drag();
        QCOMPARE(host_->messages.Texts(), Texts{"target window null"});
        QCOMPARE(open.dialog.TitleEdit().text(), QString("Terminal - bash"));
        QCOMPARE(open.dialog.ClassEdit().text(), QString("xterm"));
    }

    void OnlyTheLeftButtonStartsADrag() {
        TargetWindowValues values;
        OpenDialog open(values);
        QTest::mousePress(&open.dialog.TargetButton(), Qt::RightButton);
        QVERIFY(!open.dialog.TargetButton().IsPicking());
        QVERIFY(!QGuiApplication::overrideCursor());
        QTest::mouseRelease(&open.dialog.TargetButton(), Qt::RightButton);
        // `pointed` is empty, so a drop would have left "target window null" here. No message
        // shows that the release was not taken for one.
        QCOMPARE(host_->messages.Texts(), Texts{});
    }

    void ClosingTheDialogDuringADragEndsIt() {
        TargetWindowValues values;
        OpenDialog open(values);
        // Set so that a drop would be visible: if closing counted as one, the title below would
        // read "Somewhere" instead of being empty.
        open.pointed = PointedWindow{7, "Somewhere", "else"};
        // The button is not released, so the drag is still running when Escape closes the dialog.
        // The override cursor belongs to the whole application and would outlast the dialog if the
        // drag did not end.
        QTest::mousePress(&open.dialog.TargetButton(), Qt::LeftButton);
        QTest::keyClick(&open.dialog, Qt::Key_Escape);
        QVERIFY(!open.dialog.isVisible());
        QVERIFY(!open.dialog.TargetButton().IsPicking());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(open.dialog.TitleEdit().text(), QString());  // no drop
    }

    void WhereWindowsAreListedTheTargetOffersThemToChooseFrom() {
        TargetWindowValues values{.windowClass = "older", .title = "old", .matchByClass = true};
        OpenDialog open(values);
        FakeLister lister;
        // The entry with neither class nor title is left out of the menu, so three listed windows
        // give two choices.
        lister.windows = {{"org.example.Mail", "Inbox"}, {"", ""}, {"foot", "Terminal"}};
        open.dialog.SetWindowLister(&lister);
        open.dialog.SetPickFromList(true);
        QVERIFY(HasLabel(open.dialog, "1) Click right hand side \"TARGET\" icon and"));
        QVERIFY(!HasLabel(open.dialog, "1) Drag and drop right hand side \"TARGET\""));
        // Without a scale factor in the environment the name ends in "@1.png".
        if (QString folder = qEnvironmentVariable("ZORVANE_SHOTS"); !folder.isEmpty())
            open.dialog.grab().save(folder + "/target_window_dialog_list@" +
                                    qEnvironmentVariable("QT_SCALE_FACTOR", "1") + ".png");
        QStringList shown;
        QTimer::singleShot(0, [&] { shown = ChooseFromOpenMenu("Terminal  [foot]"); });
        // The timer is set before the press because this call blocks while the menu is open. By
        // the time it returns, `shown` is filled and the choice has been taken over.
        QTest::mousePress(&open.dialog.TargetButton(), Qt::LeftButton);
        // Each entry reads title, two blanks, then the class in brackets. The outer parentheses
        // keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(shown, (QStringList{"Inbox  [org.example.Mail]", "Terminal  [foot]"}));
        QVERIFY(!open.dialog.TargetButton().IsPicking());  // no drag, no grab
        QCOMPARE(open.dialog.TitleEdit().text(), QString("Terminal"));
        QCOMPARE(open.dialog.ClassEdit().text(), QString("foot"));
        QCOMPARE(host_->messages.Texts(), Texts{});

        // Closing the menu chooses nothing; an empty list says so.
        QTimer::singleShot(0, [&] { shown = ChooseFromOpenMenu(""); });
        // No entry has an empty text, so the helper closes the menu and the earlier choice stays
        // in the fields.
        QTest::mousePress(&open.dialog.TargetButton(), Qt::LeftButton);
        QCOMPARE(open.dialog.TitleEdit().text(), QString("Terminal"));
        // A list that exists but holds no windows, unlike the empty optional of the next test.
        lister.windows = std::vector<ListedWindow>{};
        QTimer::singleShot(0, [&] { shown = ChooseFromOpenMenu("No windows are open"); });
        QTest::mousePress(&open.dialog.TargetButton(), Qt::LeftButton);
        QCOMPARE(shown, QStringList{"No windows are open (disabled)"});
        QCOMPARE(open.dialog.ClassEdit().text(), QString("foot"));
    }

    void WhereTheSessionShowsNoWindowsTheTargetSaysSo() {
        TargetWindowValues values{.windowClass = "older", .title = "old"};
        OpenDialog open(values);
        FakeLister lister;  // lists nothing
        open.dialog.SetWindowLister(&lister);
        open.dialog.SetPickFromList(true);
        // No timer is needed here: the dialog answers with a message instead of opening a menu, so
        // the press returns at once.
        QTest::mousePress(&open.dialog.TargetButton(), Qt::LeftButton);
        const std::string noList =
            "This session does not show its windows to other programs: type the title and class "
            "(\"Enable Title/Class String Editing\" on the Settings page)";
        QCOMPARE(host_->messages.Texts(), Texts{noList});
        QCOMPARE(open.dialog.TitleEdit().text(), QString("old"));
        open.dialog.SetWindowLister(nullptr);  // no window backend at all
        QTest::mousePress(&open.dialog.TargetButton(), Qt::LeftButton);
        // The messages were not cleared in between, so the same text twice means that each press
        // reported once.
        QCOMPARE(host_->messages.Texts(), (Texts{noList, noList}));
    }

  private:
    std::unique_ptr<HostFixture> host_;
};

QTEST_MAIN(TargetWindowDialogTest)
#include "target_window_dialog_test.moc"
