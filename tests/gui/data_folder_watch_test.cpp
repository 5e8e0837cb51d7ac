// The window takes in what zorvane-cli changed in its data folder while it runs: the real
// zorvane-cli learns keys, adds and deletes entries and changes Zorvane.extra beside the window,
// whose file watch loads the change, joins it with the window's own unsaved changes, or asks when
// the two cannot be joined.

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <mutex>
#include <shared_mutex>

#include "commands/command_additions.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "core/library_lock.h"
#include "gui/app/lircd_service.h"
#include "gui/main_window/data_folder_watch.h"
#include "gui/main_window/info_panel.h"
#include "gui/pages/configure_page.h"
#include "gui/pages/settings_page.h"
#include "gui/widgets/colour_label.h"
#include "gui/widgets/transparent_label.h"
#include "keys/data_files.h"
#include "keys/key_library.h"
#include "main_window_fixture.h"
#include "nec/nec_encoder.h"
#include "page_test_helpers.h"
#include "settings/settings_in_force.h"
#include "support/folder_contents.h"
#include "support/press_recording.h"
#include "support/run_program.h"

namespace {

using Texts = std::vector<std::string>;

const char kSaveQuestion[] = "Do you want to save changes ? ";
const std::string kConflictQuestion =
    "zorvane-cli or another program changed Remote.dat and Zorvane.bin while this window has "
    "changes that are not saved, and the two cannot be joined: key \"Play\" was deleted there, "
    "which moves the slots of the keys after it.\n";

std::vector<std::string> KeyNames() {
    std::shared_lock lock(g_libraryLock);
    return g_keyNames;
}

// The entry names of the saved Zorvane.bin, "group/entry" in file order.
Texts SavedEntries(const std::string& path) {
    const std::optional<CommandTableInFile> table = CommandTableOfFileBytes(ReadWholeFile(path));
    Texts entries;
    if (table)
        for (const CommandRecordInFile& record : table->records)
            entries.push_back(record.entry.groupName + "/" + record.entry.entryName);
    return entries;
}

}  // namespace

class DataFolderWatchTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        fixture_ = std::make_unique<MainWindowFixture>();
        QVERIFY(Cli({"learn", "Play", "--replay", Press("play.rec", 0x10), "--fast"}));
        QVERIFY(Cli({"learn", "Stop", "--replay", Press("stop.rec", 0x11), "--fast"}));
        QVERIFY(Cli({"entry", "add", "TV", "Power", "Play", "--keys", "Ctrl + S"}));
    }
    void cleanup() { fixture_.reset(); }

    // No changes of its own: the key learned by zorvane-cli is in the library, the key lists
    // and the selectors at once, the info panel says so, and nothing is asked.
    void ReloadsACliLearnedKeyWithNoChangesOfItsOwn() {
        CMainDialog& dialog = fixture_->Start();
        QCOMPARE(KeyNames(), (Texts{"Play", "Stop"}));
        QVERIFY(Cli({"learn", "CliKey", "--replay", Press("cli.rec", 0x12), "--fast"}));
        QTRY_COMPARE(KeyNames(), (Texts{"Play", "Stop", "CliKey"}));
        QCOMPARE(dialog.Configure().KeySelector().count(), 3);
        QCOMPARE(dialog.Info().Note().text(),
                 QString("Reloaded: zorvane-cli or another program changed Remote.dat"));
        QCOMPARE(Messages(), Texts{});
        // With ZORVANE_SHOTS set to a folder, the window with its note is saved there as
        // reloaded_note@SCALE.png.
        if (QString folder = qEnvironmentVariable("ZORVANE_SHOTS"); !folder.isEmpty()) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.grab().save(folder + "/reloaded_note@" +
                               qEnvironmentVariable("QT_SCALE_FACTOR", "1") + ".png");
        }
        QCOMPARE(dialog.Configure().RootItem().child(0)->text(0), QString("TV"));
        QVERIFY(!g_bModified);

        // The recognition goes on with the keys loaded: a press of the new button runs the
        // entry zorvane-cli gave it.
        QVERIFY(Cli({"entry", "add", "TV", "Copy", "CliKey", "--keys", "Ctrl + C"}));
        QTRY_COMPARE(Slot(0, 2).entryName, std::string("Copy"));
        fixture_->receivers.source->PushElapsed(90000);
        for (std::uint32_t micros : NecFrame(0x40, 0x12))
            fixture_->receivers.source->PushElapsed(micros);
        fixture_->receivers.source->PushElapsed(100000);
        QTRY_COMPARE(dialog.Info().Label(InfoPanel::EntryName).Text(), QString("Copy"));
        QCOMPARE(dialog.Info().Label(InfoPanel::KeyName).Text(), QString("CliKey"));
    }

    // With an entry added in the window, zorvane-cli's entry in another slot is joined, and the
    // close's save keeps both without asking about the changed file.
    void JoinsACliEntryInAnotherSlotAndTheSaveKeepsBoth() {
        CMainDialog& dialog = fixture_->Start();
        AddLaunchEntry(dialog.Configure(), "Desk", "Run", 1);
        QVERIFY(Cli({"entry", "add", "TV", "Halt", "Stop", "--keys", "Ctrl + Q"}));
        QTRY_VERIFY(dialog.Info().Note().text().startsWith("Joined with the changes made here"));
        QCOMPARE(dialog.Configure().RootItem().child(0)->childCount(), 2);  // Power, Halt
        QCOMPARE(Slot(0, 1).entryName, std::string("Halt"));
        QCOMPARE(Slot(1, 1).entryName, std::string("Run"));

        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Yes});
        dialog.OnCloseButton();
        QCOMPARE(Messages(), Texts{kSaveQuestion});
        QCOMPARE(SavedEntries(fixture_->File("Zorvane.bin")),
                 (Texts{"TV/Power", "TV/Halt", "Desk/Run"}));
    }

    // A key deleted by zorvane-cli moves the slots of the keys after it: the window asks, No
    // keeps its changes (asked once for these files), Yes loads the files and keeps the
    // window's changes beside them.
    void AsksOnAConflict_data() {
        QTest::addColumn<bool>("loadTheFiles");
        QTest::newRow("No keeps the window's changes") << false;
        QTest::newRow("Yes loads the files") << true;
    }
    void AsksOnAConflict() {
        QFETCH(bool, loadTheFiles);
        CMainDialog& dialog = fixture_->Start();
        AddLaunchEntry(dialog.Configure(), "Desk", "Run", 1);
        fixture_->hosts.messages.ScriptAnswers(
            {loadTheFiles ? MessageAnswer::Yes : MessageAnswer::No});
        QVERIFY(Cli({"delete-key", "Play"}));
        QTRY_COMPARE(Messages().size(), std::size_t(1));
        QVERIFY2(Messages()[0].starts_with(kConflictQuestion), Messages()[0].c_str());
        if (loadTheFiles) {
            QTRY_COMPARE(KeyNames(), Texts{"Stop"});
            QVERIFY(dialog.Info().Note().text().startsWith("Reloaded:"));
            QVERIFY(std::filesystem::exists(fixture_->File("Zorvane.bin.unsaved")));
            QCOMPARE(SavedEntries(fixture_->File("Zorvane.bin.unsaved")),
                     (Texts{"TV/Power", "Desk/Run"}));
            QCOMPARE(dialog.Configure().RootItem().childCount(), 0);
            return;
        }
        QTRY_VERIFY(dialog.Info().Note().text().startsWith("Kept the changes made here"));
        QCOMPARE(KeyNames(), (Texts{"Play", "Stop"}));
        QCOMPARE(Slot(1, 1).entryName, std::string("Run"));
        dialog.FolderWatch().LookNow();
        QCOMPARE(Messages().size(), std::size_t(1));  // not asked again for the same files
    }

    // An entry that selects the next group, added by zorvane-cli, keeps its group action
    // (Zorvane.extra) whether the window loads the files or joins them with its own entry.
    void TakesInAnEntrysGroupAction_data() {
        QTest::addColumn<bool>("changedHere");
        QTest::newRow("no changes here") << false;
        QTest::newRow("an entry added here") << true;
    }
    void TakesInAnEntrysGroupAction() {
        QFETCH(bool, changedHere);
        CMainDialog& dialog = fixture_->Start();
        if (changedHere)
            AddLaunchEntry(dialog.Configure(), "Desk", "Run", 1);
        QVERIFY(Cli({"entry", "add", "TV", "Onward", "Stop", "--select-group", "next"}));
        QTRY_COMPARE(Slot(0, 1).entryName, std::string("Onward"));
        QCOMPARE(Slot(0, 1).groupAction.kind, GroupAction::Kind::Next);
        QCOMPARE(bool(g_bModified), changedHere);
        QCOMPARE(Messages(), Texts{});
    }

    // A socket setting changed by zorvane-cli alone (Zorvane.extra) is served at once and shown
    // on the Settings page.
    void ServesTheLircdSocketSetByTheCli() {
        LircdService service;
        CMainDialog& dialog = fixture_->Start();
        const std::string socket = fixture_->File("cli-lircd");
        QVERIFY(Cli({"settings", "--lircd-socket", socket}));
        QTRY_COMPARE(service.Path(), socket);
        QVERIFY(std::filesystem::is_socket(socket));
        auto& page = static_cast<CSettingsPage&>(dialog.PageAt(CMainDialog::SettingsPage));
        QCOMPARE(page.ControlAt<QLineEdit>(CSettingsPage::kLircdSocketPath).text().toStdString(),
                 socket);
        QVERIFY(!g_bModified);
        QVERIFY(Cli({"settings", "--lircd-socket", "off"}));
        QTRY_VERIFY(service.Path().empty());
    }

    // The window a group follows, changed here and by zorvane-cli otherwise: the window asks,
    // and No keeps its own.
    void AsksWhenAGroupWindowChangedHereAndThere() {
        CMainDialog& dialog = fixture_->Start();
        {
            std::unique_lock lock(g_libraryLock);
            SetGroupWindow(0, {"mpv", ""});
        }
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::No});
        QVERIFY(Cli({"group", "window", "TV", "--class", "vlc"}));
        QTRY_COMPARE(Messages().size(), std::size_t(1));
        QVERIFY2(Messages()[0].find("cannot be joined: the window group \"TV\" follows was "
                                    "changed here and there.\n") != std::string::npos,
                 Messages()[0].c_str());
        QTRY_VERIFY(dialog.Info().Note().text().startsWith("Kept the changes made here"));
        std::shared_lock lock(g_libraryLock);
        QCOMPARE(GroupWindowOf(0).windowClass, std::string("mpv"));
    }

    // A malformed Zorvane.extra written beside the window is reported and not taken in; the
    // window's save replaces it only when the user agrees.
    void ReportsAMalformedExtraFileAndSavesOverItOnlyWithConsent() {
        CMainDialog& dialog = fixture_->Start();
        AddLaunchEntry(dialog.Configure(), "Desk", "Run", 1);
        const std::string broken = "[lircd socket]\nenabled = maybe\n";
        std::ofstream(fixture_->File("Zorvane.extra")) << broken;
        QTRY_COMPARE(dialog.Info().Note().text(),
                     QString("Not taken in: Unable to load Zorvane.extra, line 2: enabled is yes "
                             "or no"));
        QCOMPARE(Slot(1, 1).entryName, std::string("Run"));
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::No});
        QVERIFY(!SaveDataFiles());
        QCOMPARE(Messages(), (Texts{fixture_->File("Zorvane.extra") +
                                        ": it was created since the data files were read.\n"
                                        "Replace it with what Zorvane holds now?",
                                    "Nothing was saved: Zorvane.extra left as it is."}));
        QCOMPARE(ReadWholeFile(fixture_->File("Zorvane.extra")), broken);
    }

    // Settings changed by zorvane-cli are in force at once and on the Settings page; the
    // receiver they name is opened at the next start, as after the page's Save.
    void ReadsTheSettingsAgainAndKeepsTheReceiver() {
        CMainDialog& dialog = fixture_->Start();
        auto& page = static_cast<CSettingsPage&>(dialog.PageAt(CMainDialog::SettingsPage));
        const std::string port = g_strPortName;
        QVERIFY(Cli({"settings", "--error-tolerance", "40", "--port", "COM3"}));
        QTRY_COMPARE(g_nErrorTolerance.load(), 40);
        QCOMPARE(page.ControlAt<QLineEdit>(CSettingsPage::kErrorTolerance).text(), QString("40"));
        QCOMPARE(g_strPortName, port);
        QCOMPARE(dialog.Info().Note().text(),
                 QString("Reloaded: zorvane-cli or another program changed Zorvane.ini; the "
                         "receiver changes at the next start"));
    }

  private:
    // zorvane-cli in the data folder; true when it succeeded.
    bool Cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), ZORVANE_CLI);
        const ProgramRun run = RunProgram(arguments, fixture_->folder.Path());
        if (run.exitCode != 0)
            qWarning("zorvane-cli: %s", run.err.c_str());
        return run.exitCode == 0;
    }
    // A recording of one press of the NEC command, written in the folder; its name.
    std::string Press(const std::string& name, std::uint8_t command) {
        std::ofstream(fixture_->File(name)) << Recording({{"", NecFrame(0x40, command)}});
        return name;
    }
    Texts Messages() { return fixture_->hosts.messages.Texts(); }

    std::unique_ptr<MainWindowFixture> fixture_;
};

QTEST_MAIN(DataFolderWatchTest)
#include "data_folder_watch_test.moc"
