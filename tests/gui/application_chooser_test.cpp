// Browse on the Configure page offers the installed applications of the XDG data folders, by
// name, besides any file; choosing one fills the launch field with its desktop entry's path.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "commands/command_table.h"
#include "gui/dialogs/application_chooser_dialog.h"
#include "gui/pages/configure_page.h"
#include "main_window_fixture.h"
#include "page_test_helpers.h"
#include "platform/linux/devices/launcher.h"

namespace {

// Drives Browse, the application chooser and Add through their widgets, with desktop entries
// written to a temporary folder. init points the XDG variables into that folder before it starts
// the main window and picks the launch action; cleanup takes both down again. Browse returns only
// once its modal dialog is closed, so the first test queues its choice on a timer before it
// clicks. The second test builds the dialog itself and scripts the file answers, and the third
// passes Browse by and gives launch texts straight to Add.
QStringList ListedNames(const QListWidget& list) {
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->text();
    return names;
}

// Runs `act` on the chooser as soon as Browse has opened it.
void WhenChooserOpens(std::function<void(ApplicationChooserDialog&)> act) {
    // Call this before the click that opens the chooser: the timer fires inside the dialog's own
    // event loop. `act` has to close the dialog, or that click never returns.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* chooser = qobject_cast<ApplicationChooserDialog*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        // Stopped before `act`, so that no later tick runs it again; deleted later because the
        // timer is still emitting the signal that runs this lambda.
        poll->stop();
        poll->deleteLater();
        act(*chooser);
    });
    poll->start(10);
}

}  // namespace

class ApplicationChooserTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        data_ = std::make_unique<TempFolder>();
        // With both variables set, applications installed on the test machine stay out of the
        // list, which is compared exactly.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((data_->Path() / "home").string()));
        qputenv("XDG_DATA_DIRS", QByteArray::fromStdString((data_->Path() / "share").string()));
        fixture_ = std::make_unique<MainWindowFixture>();
        page_ = &fixture_->Start().Configure();
        page_->LaunchButton().click();
    }
    void cleanup() {
        // The window goes first, while the folder its environment names still exists.
        fixture_.reset();
        data_.reset();
    }

    void ChoosingAnApplicationFillsTheFieldWithItsDesktopEntry() {
        const std::string player =
            data_->Write("share/applications/test-player.desktop",
                         "[Desktop Entry]\nType=Application\nName=Test Player\n"
                         "Icon=media-playback-start\nExec=true %U\n");
        data_->Write("share/applications/helper.desktop",
                     "[Desktop Entry]\nType=Application\nName=Helper\nExec=true\nNoDisplay=true\n");
        data_->Write("share/applications/editor.desktop",
                     "[Desktop Entry]\nType=Application\nName=Editor\nExec=true\n");
        QStringList names;
        WhenChooserOpens([&](ApplicationChooserDialog& chooser) {
            names = ListedNames(chooser.List());
            chooser.List().setCurrentRow(names.indexOf("Test Player"));
            chooser.accept();
        });
        page_->BrowseButton().click();
        // Three entries were written, the player first: Helper is left out for its NoDisplay, and
        // Editor comes first by name.
        QCOMPARE(names, (QStringList{"Editor", "Test Player"}));
        QCOMPARE(page_->PathEdit().text(), QString::fromStdString(player));
    }

    // "File..." goes to the file dialog; cancelling it comes back to the list.
    void FileButtonChoosesAnyFile() {
        // Each call takes the front answer, so the two clicks use up the list: first a cancelled
        // file dialog, then a path.
        std::vector<std::optional<QString>> answers{std::nullopt, QString("/opt/tool")};
        ApplicationChooserDialog chooser({{"Editor", "", "/usr/share/applications/e.desktop"}},
                                         [&] {
                                             std::optional<QString> answer = answers.front();
                                             answers.erase(answers.begin());
                                             return answer;
                                         });
        chooser.show();
        chooser.FileButton().click();
        QVERIFY(chooser.isVisible());
        chooser.FileButton().click();
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.Chosen(), QString("/opt/tool"));
    }

    // Add checks the launch field as a press would run it; a missing program adds nothing.
    void AddRefusesWhatCannotBeStarted() {
        // Only the launch check is replaced in the copied host; messages still reach the fixture's
        // recorder.
        Host host = GetHost();
        host.checkLaunchTarget = CheckLaunchTarget;
        SetHost(host);
        AddKeys(*fixture_->dialog, {"Play"});
        fixture_->hosts.messages.Clear();
        const std::string lost =
            data_->Write("share/applications/lost.desktop",
                         "[Desktop Entry]\nType=Application\nName=Lost\nExec=no-such-program %U\n");
        // The message quotes the whole launch text, arguments included, and not just the program
        // that is missing.
        for (const std::string& text : {lost, std::string("no-such-program --volume +5%")}) {
            AddLaunchEntry(*page_, "Media", "Broken", 0, QString::fromStdString(text));
            // Read before TakeTexts, which empties the record so that the second pass again sees a
            // single icon.
            QCOMPARE(fixture_->hosts.messages.Icons(),
                     std::vector<MessageIcon>{MessageIcon::Error});
            QCOMPARE(fixture_->hosts.messages.TakeTexts(),
                     std::vector<std::string>{"\"" + text + "\" file not found."});
            QCOMPARE(page_->RootItem().childCount(), 0);
        }
        AddLaunchEntry(*page_, "Media", "Works", 0, "true \"two words\"");
        QVERIFY(fixture_->hosts.messages.Texts().empty());
        QCOMPARE(Slot(0, 0).applicationPath, std::string("true \"two words\""));
    }

  private:
    std::unique_ptr<TempFolder> data_;
    std::unique_ptr<MainWindowFixture> fixture_;
    // Belongs to the window in fixture_, so it is valid only from init to cleanup.
    CConfigurePage* page_ = nullptr;
};

QTEST_MAIN(ApplicationChooserTest)
#include "application_chooser_test.moc"
