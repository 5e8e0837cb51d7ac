// The window keeps its unsaved changes beside the data files while it runs: a key learned on the
// Keys page and an entry added on the Configure page are written a moment later; the window
// gone without closing (as when the program is killed) offers them at the next start; the close
// question's answers and a save remove them.

#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <mutex>
#include <shared_mutex>

#include "capture/learning.h"
#include "capture/program_reset.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "core/data_file_io.h"
#include "core/library_lock.h"
#include "gui/main_window/recovery_keeper.h"
#include "gui/pages/configure_page.h"
#include "gui/pages/keys_page.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/key_list.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "main_window_fixture.h"
#include "page_test_helpers.h"
#include "support/eventually.h"
#include "support/folder_contents.h"

namespace {

using Texts = std::vector<std::string>;

const char kSaveQuestion[] = "Do you want to save changes ? ";
const char kRestoreQuestion[] = "Zorvane ended without saving; restore the changes made until ";
constexpr int kSetWritten = RecoveryKeeper::kQuietMilliseconds + 2000;

// Remote.dat with key Play and Zorvane.bin with its entry Power in group TV, written by the
// engine's own writers, then forgotten.
void WriteInstallation() {
    {
        std::unique_lock lock(g_libraryLock);
        AppendKey("Play", std::vector<std::uint32_t>{560, 1690, 560});
        CommandEntry entry;
        entry.groupName = "TV";
        entry.entryName = "Power";
        entry.keyName = "Play";
        entry.commandInUse = 1;
        StoreEntry(0, 0, entry);
    }
    QVERIFY(WriteKeyFile(DataFilePath("Remote.dat")));
    QVERIFY(WriteCommandTableFile(DataFilePath("Zorvane.bin")));
    ResetProgramState();
}

}  // namespace

class RecoveryTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { fixture_ = std::make_unique<MainWindowFixture>(); }
    void cleanup() { fixture_.reset(); }

    // Killed after a key was learned and an entry added: the next start offers them, and Yes
    // brings them back as unsaved changes that the close question saves.
    void KilledWindowsChangesComeBackAtTheNextStart() {
        Start();
        LearnAndAddAnEntry();
        QTRY_VERIFY_WITH_TIMEOUT(Exists("Zorvane.recovery"), kSetWritten);
        const std::string keys = KeyFileText(), table = TableNow();
        QVERIFY(Messages().empty());
        QVERIFY(!Exists("Remote.dat"));

        Kill();
        Start({MessageAnswer::Yes});
        const Texts messages = Messages();
        QCOMPARE(messages.size(), std::size_t(1));
        QVERIFY(messages[0].starts_with(kRestoreQuestion));
        QCOMPARE(messages[0].size(), std::string(kRestoreQuestion).size() + 6);  // "HH:MM?"
        QCOMPARE(KeyFileText(), keys);
        QCOMPARE(TableNow(), table);
        QCOMPARE(keysPage_->List().rowCount(), 1);
        QCOMPARE(keysPage_->List().KeyName(0), std::string("Play"));
        QTreeWidgetItem& group = *dialog_->Configure().RootItem().child(0);
        QCOMPARE(group.text(0), QString("Desk"));
        QCOMPARE(group.child(0)->text(0), QString("Run"));

        fixture_->hosts.messages.Clear();
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Yes});
        dialog_->OnCloseButton();
        QCOMPARE(Messages(), Texts{kSaveQuestion});
        QCOMPARE(ReadWholeFile(File("Remote.dat")), keys);
        QCOMPARE(SetNames(), Texts{});
    }

    // No: the window starts with the data files as they are; the changes are named as the next
    // set of unsaved changes and nothing is left to save.
    void NoAtTheNextStartKeepsTheChangesAsUnsavedFiles() {
        g_strWorkDir = fixture_->folder.Path().string();
        WriteInstallation();
        const std::string installed = ReadWholeFile(File("Remote.dat"));
        Start();
        LearnAndAddAnEntry();
        const std::string keys = KeyFileText();
        QTRY_VERIFY_WITH_TIMEOUT(Exists("Zorvane.recovery"), kSetWritten);

        Kill();
        Start({MessageAnswer::No});
        const Texts messages = Messages();
        QCOMPARE(messages.size(), std::size_t(2));
        QVERIFY(messages[0].starts_with(kRestoreQuestion));
        QVERIFY(messages[1].find("Remote.dat.unsaved\n    Zorvane.bin.unsaved") !=
                std::string::npos);
        QCOMPARE(keysPage_->List().rowCount(), 1);
        QCOMPARE(ReadWholeFile(File("Remote.dat.unsaved")), keys);
        QCOMPARE(ReadWholeFile(File("Remote.dat")), installed);
        QCOMPARE(SetNames(), Texts{});
        QCOMPARE(g_bModified.load(), 0);
        dialog_->OnCloseButton();
        QCOMPARE(Messages().size(), std::size_t(2));  // nothing to ask
    }

    // The close question: Yes saves the changes into the data files, No leaves them unsaved;
    // either way no set stays behind, and the next start asks nothing.
    void ClosingLeavesNoSet_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(MessageAnswer::Yes);
        QTest::newRow("no") << int(MessageAnswer::No);
    }
    void ClosingLeavesNoSet() {
        QFETCH(int, answer);
        Start();
        LearnAndAddAnEntry();
        QTRY_VERIFY_WITH_TIMEOUT(Exists("Zorvane.recovery"), kSetWritten);
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer(answer)});
        dialog_->OnCloseButton();
        QVERIFY(dialog_->IsDestroyed());
        QCOMPARE(SetNames(), Texts{});
        QCOMPARE(Exists("Remote.dat"), MessageAnswer(answer) == MessageAnswer::Yes);
        QTest::qWait(RecoveryKeeper::kQuietMilliseconds + 300);  // no write comes after
        QCOMPARE(SetNames(), Texts{});

        Kill();
        Start();
        QCOMPARE(Messages(), Texts{});
    }

    // Closed with No before the second had passed: nothing is written afterwards.
    void NoRightAfterAChangeWritesNothingLater() {
        Start();
        LearnAndAddAnEntry();
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::No});
        dialog_->OnCloseButton();
        QTest::qWait(RecoveryKeeper::kQuietMilliseconds + 300);
        QCOMPARE(SetNames(), Texts{});
    }

  private:
    void Start(std::deque<MessageAnswer> answers = {}) {
        fixture_->hosts.messages.Clear();
        fixture_->hosts.messages.ScriptAnswers(std::move(answers));
        dialog_ = &fixture_->Start();
        keysPage_ = static_cast<CKeysPage*>(&dialog_->PageAt(CMainDialog::KeysPage));
    }

    // The window goes without its close question and the process's state with it, as when the
    // program is killed: whatever the files hold is what the next start finds.
    void Kill() {
        fixture_->dialog.reset();
        QCoreApplication::processEvents();
        ResetProgramState();
    }

    // Key Play learned from a burst on the Keys page; entry Run of group Desk for it.
    void LearnAndAddAnEntry() {
        QTest::mouseClick(&keysPage_->NewButton(), Qt::LeftButton);
        const int expected = g_nEdgeCount + 4;
        for (std::uint32_t micros : {90000u, 9000u, 4500u, 560u})
            fixture_->receivers.source->PushElapsed(micros);
        QVERIFY(Eventually([&] { return g_nEdgeCount == expected; }));
        keysPage_->KeyNameEdit().setText(g_nKeyCount == 0 ? "Play" : "Stop");
        QTest::mouseClick(&keysPage_->AddButton(), Qt::LeftButton);
        AddLaunchEntry(dialog_->Configure(), "Desk", "Run", g_nKeyCount - 1);
        QVERIFY(Messages().empty());
    }

    std::string TableNow() {
        std::shared_lock lock(g_libraryLock);
        return SerializeCommandTable();
    }
    Texts Messages() { return fixture_->hosts.messages.Texts(); }
    std::string File(const std::string& name) { return fixture_->File(name); }
    bool Exists(const std::string& name) { return std::filesystem::exists(File(name)); }
    Texts SetNames() {
        Texts names;
        for (const std::string& name : FolderNames(fixture_->folder.Path()))
            if (name.find(".recovery") != std::string::npos && name != "Zorvane.recovery.lock")
                names.push_back(name);
        return names;
    }

    std::unique_ptr<MainWindowFixture> fixture_;
    CMainDialog* dialog_ = nullptr;
    CKeysPage* keysPage_ = nullptr;
};

QTEST_MAIN(RecoveryTest)
#include "recovery_test.moc"
