// The target-window dialog on the offscreen platform, with the recording host and a window
// picker that answers what the test says.

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "gui/app/resources.h"
#include "gui/dialogs/target_window_dialog.h"
#include "gui/widgets/target_picker_button.h"
#include "support/recording_host.h"

namespace {

using Texts = std::vector<std::string>;

QPushButton& Button(CTargetWindowDialog& dialog, const QString& caption) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == caption)
            return *button;
    qFatal("no button %s", qPrintable(caption));
}

// The dialog on show, with the picker answering `pointed`.
struct OpenDialog {
    explicit OpenDialog(TargetWindowValues& values, bool readOnly = true)
        : dialog(values, readOnly) {
        dialog.SetWindowPicker([this] { return pointed; });
        dialog.show();
    }
    void Ok() { QTest::mouseClick(&Button(dialog, "OK"), Qt::LeftButton); }
    void Cancel() { QTest::mouseClick(&Button(dialog, "Cancel"), Qt::LeftButton); }
    void Drag() {
        TargetPickerButton& target = dialog.TargetButton();
        QTest::mousePress(&target, Qt::LeftButton);
        QVERIFY(target.IsPicking());
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(target.ShownIcon().toImage(), ResourcePixmap("icons/target_empty.png").toImage());
        QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(-300, 500));  // anywhere
        QVERIFY(!target.IsPicking());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(target.ShownIcon().toImage(), ResourcePixmap("icons/target.png").toImage());
    }

    std::optional<PointedWindow> pointed;
    CTargetWindowDialog dialog;
};

}  // namespace

class TargetWindowDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { InitResources(); }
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

        OpenDialog editable(values, false);  // "Enable Title/Class String Editing" on
        QVERIFY(!editable.dialog.TitleEdit().isReadOnly());
        QVERIFY(!editable.dialog.ClassEdit().isReadOnly());
    }

    void OkRefusesWhatCannotFindAWindowAndKeepsWhatItStored() {
        TargetWindowValues values;
        OpenDialog open(values, false);
        open.dialog.MatchByTitleBox().setChecked(true);
        open.Ok();
        QCOMPARE(host_->messages.Texts(), Texts{"ERROR : No target window specified"});
        QVERIFY(open.dialog.isVisible());
        QCOMPARE(values.matchByTitle, true);  // stored before the check

        host_->messages.Clear();
        open.dialog.MatchByTitleBox().setChecked(false);
        open.dialog.MatchByClassBox().setChecked(false);
        QTest::keyClicks(&open.dialog.ClassEdit(), "xterm");
        open.Ok();
        QCOMPARE(host_->messages.Texts(), Texts{"ERROR : No matcher selected "});
        QVERIFY(open.dialog.isVisible());

        open.Cancel();
        QVERIFY(!open.dialog.isVisible());
        QCOMPARE(open.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(values.windowClass, "xterm");  // what the refused OK stored
        QCOMPARE(values.matchByTitle, false);
    }

    void OkAcceptsEitherTextWithEitherBox() {
        // Title or class alone is enough, whichever box is checked.
        TargetWindowValues values{.windowClass = "xterm", .title = ""};
        OpenDialog open(values, false);
        open.dialog.MatchByTitleBox().setChecked(true);
        open.Ok();
        QCOMPARE(host_->messages.Texts(), Texts{});
        QCOMPARE(open.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(values.matchByTitle, true);
        QCOMPARE(values.matchByClass, false);
    }

    void CancelKeepsTheValuesFromBeforeTheOpening() {
        TargetWindowValues values{.windowClass = "mailer", .title = "Mail", .matchByClass = true};
        OpenDialog open(values, false);
        open.dialog.TitleEdit().setText("Other");
        open.dialog.MatchByTitleBox().setChecked(true);
        open.Cancel();
        QCOMPARE(values.title, "Mail");
        QCOMPARE(values.matchByTitle, false);
    }

    void AFieldLeftAsItWasKeepsItsBytes() {
        TargetWindowValues values{.windowClass = "", .title = "Caf\xE9", .matchByTitle = true};
        OpenDialog open(values);
        open.Ok();
        QCOMPARE(open.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(values.title, "Caf\xE9");
    }

    void DraggingTheTargetFillsTitleAndClassEvenWhenReadOnly() {
        TargetWindowValues values{.windowClass = "older", .title = "old", .matchByClass = true};
        OpenDialog open(values);
        open.pointed = PointedWindow{42, "Terminal - bash", "xterm"};
        open.Drag();
        QCOMPARE(open.dialog.TitleEdit().text(), QString("Terminal - bash"));
        QCOMPARE(open.dialog.ClassEdit().text(), QString("xterm"));
        QVERIFY(!open.dialog.MatchByTitleBox().isChecked());  // the boxes stay
        QVERIFY(open.dialog.MatchByClassBox().isChecked());
        QCOMPARE(values.title, "old");  // stored by OK only
        QCOMPARE(host_->messages.Texts(), Texts{});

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
        QCOMPARE(host_->messages.Texts(), Texts{});
    }

    void ClosingTheDialogDuringADragEndsIt() {
        TargetWindowValues values;
        OpenDialog open(values);
        open.pointed = PointedWindow{7, "Somewhere", "else"};
        QTest::mousePress(&open.dialog.TargetButton(), Qt::LeftButton);
        QTest::keyClick(&open.dialog, Qt::Key_Escape);
        QVERIFY(!open.dialog.isVisible());
        QVERIFY(!open.dialog.TargetButton().IsPicking());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(open.dialog.TitleEdit().text(), QString());  // no drop
    }

  private:
    std::unique_ptr<HostFixture> host_;
};

QTEST_MAIN(TargetWindowDialogTest)
#include "target_window_dialog_test.moc"
