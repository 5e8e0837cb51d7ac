// The Keys page on the offscreen platform with the recording host and a scripted receiver:
// learning through the page, the key views, Load From File and the signal strip.

#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <shared_mutex>

#include "capture/edge_capture.h"
#include "capture/learning.h"
#include "capture/recognition_thread.h"
#include "capture/program_reset.h"
#include "commands/command_entry.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "core/data_file_io.h"
#include "core/message_host.h"
#include "core/library_lock.h"
#include "gui/main_window/info_panel.h"
#include "gui/pages/configure_page.h"
#include "gui/pages/keys_page.h"
#include "gui/pages/parallel_port_page.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/image_combo_box.h"
#include "gui/widgets/key_list.h"
#include "gui/widgets/signal_strip.h"
#include "gui/widgets/transparent_label.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "keys/signal_svg.h"
#include "main_window_fixture.h"
#include "nec/nec_encoder.h"

namespace {

using Texts = std::vector<std::string>;

const char kNoSamples[] = "No samples received, unable to add this key !";

std::string DeleteQuestion(const std::string& name) {
    return "Deleting key \"" + name +
           "\" will also delete all its associated entries. Do you want to continue the delete "
           "operation ?";
}

// The texts of the list's rows and of both key selectors, which must agree.
struct KeyViewsShown {
    Texts names;
    Texts samples;
};

}  // namespace

class KeysPageTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { fixture_ = std::make_unique<MainWindowFixture>(); }
    void cleanup() { fixture_.reset(); }

    void AddNeedsTwoChangesSinceNew() {
        Start();
        QVERIFY(!page_->KeyNameEdit().isEnabled());
        page_->KeyNameEdit().setText("Play");
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);  // before New
        QTest::mouseClick(&page_->NewButton(), Qt::LeftButton);
        QVERIFY(page_->KeyNameEdit().isEnabled());
        QCOMPARE(page_->KeyNameEdit().text(), QString("Play"));  // New keeps the text
        Changes({90000});
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        QCOMPARE(Messages(), (Texts{kNoSamples, kNoSamples}));
        QCOMPARE(g_nKeyCount, 0);

        Changes({900});
        page_->KeyNameEdit().setText("  Play ");
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        QCOMPARE(Messages().size(), std::size_t(2));
        QCOMPARE(Shown().names, Texts{"Play"});
        QCOMPARE(Shown().samples, Texts{"2"});
        QCOMPARE(page_->List().SelectedRow(), 0);
        QVERIFY(!page_->KeyNameEdit().isEnabled());
        QVERIFY(page_->KeyNameEdit().text().isEmpty());
        QCOMPARE(g_bLearning.load(), 0);
        QCOMPARE(g_bModified.load(), 1);
    }

    void NameChecksShowTheirMessagesAndKeepLearning_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("duplicate") << " Play"
                                   << "\"Play\" Already Present ";
        QTest::newRow("spaces only") << "   "
                                     << "Key Name not specified";
        QTest::newRow("inner space") << "Vol up"
                                     << "Key Name cannot contain spaces";
    }
    void NameChecksShowTheirMessagesAndKeepLearning() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        WriteKeys({"Play"});
        Start();
        QTest::mouseClick(&page_->NewButton(), Qt::LeftButton);
        Changes({90000, 560, 1690});
        page_->KeyNameEdit().setText(name);
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        QCOMPARE(Messages(), Texts{message.toStdString()});
        QCOMPARE(Shown().names, Texts{"Play"});
        QVERIFY(page_->KeyNameEdit().isEnabled());
        QCOMPARE(g_bLearning.load(), 1);
        QCOMPARE(g_bModified.load(), 0);
    }

    // New, another page while the button is pressed, back, Add: the burst is stored, and the
    // key comes at the end of the list and of both selectors.
    void LearningGoesOnOnAnotherPageAndTheKeyComesLast() {
        WriteKeys({"Play", "Stop"});
        CMainDialog& dialog = Start();
        dialog.SwitchToPage(CMainDialog::KeysPage);
        QTest::mouseClick(&page_->NewButton(), Qt::LeftButton);
        dialog.SwitchToPage(CMainDialog::ConfigurePage);
        Changes({90000, 9000, 4500, 560});
        dialog.SwitchToPage(CMainDialog::KeysPage);
        page_->KeyNameEdit().setText("Mute");
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(&page_->KeyNameEdit(), key);  // neither adds nor closes anything
        QCOMPARE(g_nKeyCount, 2);
        QVERIFY(!dialog.IsDestroyed());
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        QCOMPARE(Messages(), Texts{});
        QCOMPARE(Shown().names, (Texts{"Play", "Stop", "Mute"}));
        QCOMPARE(Shown().samples, (Texts{"4", "4", "4"}));
        QCOMPARE(page_->List().SelectedRow(), 2);
        const std::vector<std::uint32_t> stored(KeySamples(2).begin(), KeySamples(2).end());
        QCOMPARE(stored, (std::vector<std::uint32_t>{9000, 4500, 560}));
    }

    // The strip draws what has arrived so far while learning, then the key as stored: a NEC
    // frame's 9 ms leader mark twice as wide as its 4.5 ms space, one bar per mark; the SVG of
    // the key has one rectangle per mark.
    void SignalStripDrawsTheBurstToScale() {
        Start();
        QTest::mouseClick(&page_->NewButton(), Qt::LeftButton);
        const std::vector<std::uint32_t> frame = NecFrame(0x00, 0x16);
        Changes({90000, frame[0], frame[1]});
        page_->RefreshLearning();
        QCOMPARE(page_->Signal().Durations(), (std::vector<std::uint32_t>{frame[0], frame[1]}));
        QVERIFY(page_->Signal().Caption().contains("3 line changes"));

        std::vector<std::uint32_t> rest(frame.begin() + 2, frame.end());
        Changes(rest);
        page_->KeyNameEdit().setText("Power");
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        QCOMPARE(page_->Signal().Durations(), frame);

        const SignalPicture picture = page_->Signal().Picture();
        QCOMPARE(picture.pulses.size(), frame.size());
        const SignalPulse& leader = picture.pulses[0];
        const SignalPulse& space = picture.pulses[1];
        QVERIFY(leader.mark && !space.mark);
        QVERIFY(leader.width > 10);
        QVERIFY(std::abs(leader.width / space.width - 2.0) < 1e-6);
        QVERIFY(std::abs(space.left - (leader.left + leader.width)) < 1e-6);
        const SignalPulse& last = picture.pulses.back();
        QVERIFY(last.left + last.width <= page_->Signal().width());
        QVERIFY(page_->Signal().PulseText(leader.left + 1).contains("9.00 ms"));

        const auto marks = std::count_if(picture.pulses.begin(), picture.pulses.end(),
                                         [](const SignalPulse& p) { return p.mark; });
        QCOMPARE(marks, 34);
        const std::string svg = SignalSvg("Power", frame, "");
        std::size_t rects = 0;
        for (std::size_t at = svg.find("<rect class=\"mark\""); at != std::string::npos;
             at = svg.find("<rect class=\"mark\"", at + 1))
            ++rects;
        QCOMPARE(rects, std::size_t(marks));
    }

    // A button learned a second time: while it is learned its presses run nothing, and the new
    // key's caption names the first one, without a message box.
    void LearningAButtonAgainRunsNothingAndNamesTheFirstKey() {
        WriteKeys({"Play"}, {{"TV", 0}});
        CMainDialog& dialog = Start();
        dialog.SwitchToPage(CMainDialog::KeysPage);
        QTest::mouseClick(&page_->NewButton(), Qt::LeftButton);
        Changes({90000, 560, 1690, 560});
        WaitUntilProcessed(QueuedDurationCount());  // a recognition would have come by now
        QCoreApplication::processEvents();
        QCOMPARE(dialog.Info().Label(InfoPanel::KeyName).Text(), QString());  // nothing ran
        page_->KeyNameEdit().setText("PlayAgain");
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        // Said in a line, no box to answer; nothing added.
        QCOMPARE(Messages(), Texts{});
        QCOMPARE(page_->LookAlikeText(), QString("This button is already learned as \"Play\""));
        QCOMPARE(Shown().names, Texts{"Play"});
        QCOMPARE(g_bLearning.load(), 1);
        QTest::mouseClick(&page_->NewButton(), Qt::LeftButton);
        QCOMPARE(page_->LookAlikeText(), QString());
    }

    void LoadFromFileReplacesKeysAndViews() {
        WriteKeys({"Play", "Stop"});
        Start();
        fixture_->folder.Write("other.dat",
                               "REMOTE_BEGINS\nKEY_NAME Up\n1 2 3\nKEY_NAME Down\n"
                               "4\nREMOTE_ENDS\n");
        page_->LoadKeyFile(fixture_->File("other.dat"));
        QCOMPARE(Messages(), Texts{});
        QCOMPARE(Shown().names, (Texts{"Up", "Down"}));
        QCOMPARE(Shown().samples, (Texts{"4", "2"}));
        QCOMPARE(g_bModified.load(), 1);
    }

    // A file that cannot be read or holds no key block would leave an empty library, which the
    // next save would write over Remote.dat: it changes nothing and says why.
    void LoadFromFileThatGivesNoKeysChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no key block") << "notes.dat"
                                      << "it holds no key block";
        QTest::newRow("a folder") << "folder.dat"
                                  << "it could not be read";
        QTest::newRow("missing") << "gone.dat"
                                 << "it does not exist";
    }
    void LoadFromFileThatGivesNoKeysChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        WriteKeys({"Play", "Stop"});
        Start();
        fixture_->folder.Write("notes.dat", "KEY_NAME Up\n1 2 3\n");
        std::filesystem::create_directory(fixture_->File("folder.dat"));
        const std::string path = fixture_->File(name.toStdString());
        page_->LoadKeyFile(path);
        const Texts messages = Messages();
        QCOMPARE(messages.size(), std::size_t(1));
        QVERIFY(messages[0].starts_with("Unable to load " + path + ": " + reason.toStdString()));
        QCOMPARE(Shown().names, (Texts{"Play", "Stop"}));
        QCOMPARE(g_nKeyCount, 2);
        QCOMPARE(g_bModified.load(), 0);
    }

    // A LIRC file of two remotes: the page asks which one and appends that remote's buttons
    // behind the keys it has, skipping a name it has already; a cancelled choice adds nothing.
    void LoadLircRemoteAppendsTheChosenRemotesButtons() {
        WriteKeys({"Play", "POWER"});
        Start();
        fixture_->folder.Write("tv.conf", TwoNecRemotes());
        QStringList asked;
        std::optional<int> answer;
        page_->SetRemoteChooser([&](const QStringList& names) {
            asked = names;
            return answer;
        });
        page_->LoadLircFile(fixture_->File("tv.conf"));
        QCOMPARE(asked, (QStringList{"amp", "tv"}));
        QCOMPARE(Messages(), Texts{});
        QCOMPARE(Shown().names, (Texts{"Play", "POWER"}));
        QCOMPARE(g_bModified.load(), 0);

        answer = 1;
        page_->LoadLircFile(fixture_->File("tv.conf"));
        QCOMPARE(Shown().names, (Texts{"Play", "POWER", "VOL_UP", "KEY_NAME_"}));
        QCOMPARE(Messages(), (Texts{"Added 2 keys from remote \"tv\".\n"
                                    "VOL_UP (67 durations)\n"
                                    "KEY_NAME_ (67 durations), renamed from \"KEY_NAME\"\n"
                                    "Already Present, skipped: POWER"}));
        QCOMPARE(g_bModified.load(), 1);
        std::shared_lock lock(g_libraryLock);
        QCOMPARE(g_keySampleCounts[2], 67u);
    }

    // A file the reader refuses adds nothing; its message names the line and the field.
    void LoadLircRemoteThatCannotBeReadAddsNothing() {
        WriteKeys({"Play"});
        Start();
        fixture_->folder.Write("bad.conf", "begin remote\n  name x\n  flags JUMPY\n");
        page_->LoadLircFile(fixture_->File("bad.conf"));
        const Texts messages = Messages();
        QCOMPARE(messages.size(), std::size_t(1));
        QVERIFY(messages[0].starts_with("Unable to import"));
        QVERIFY(messages[0].find("line 3") != std::string::npos);
        QCOMPARE(Shown().names, Texts{"Play"});
        QCOMPARE(g_bModified.load(), 0);
    }

    // Key 0 of three keys that each have a command in group 0 goes: the others' commands move to
    // slots 0 and 1, slot 2 is empty, and the list and both selectors lose the key. Group "Solo",
    // which had a command for key 0 only, leaves the Active Group selector.
    void DeleteKeyMovesTheCommandsOfTheKeysBehindIt() {
        WriteKeys({"Play", "Stop", "Mute"},
                  {{"Media", 0}, {"Media", 1}, {"Media", 2}, {"Solo", 0}});
        CMainDialog& dialog = Start();
        page_->List().SelectRow(0);
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(Messages(), Texts{DeleteQuestion("Play")});
        QCOMPARE(fixture_->hosts.messages.Icons().back(), MessageIcon::Question);
        QCOMPARE(Shown().names, (Texts{"Stop", "Mute"}));
        QCOMPARE(g_commandTable[0][0].entryName, std::string("entry Stop"));
        QCOMPARE(g_commandTable[0][1].entryName, std::string("entry Mute"));
        QCOMPARE(g_commandTable[0][2].commandInUse, 0u);
        QCOMPARE(dialog.ActiveGroupCombo().count(), 1);
        QCOMPARE(dialog.ActiveGroupCombo().itemText(0), QString("Media"));
        QCOMPARE(g_bModified.load(), 1);
        QCOMPARE(page_->Signal().Durations(), std::vector<std::uint32_t>{});
    }

    // The key selectors start with no key chosen, and deleting the chosen key leaves none chosen
    // instead of moving to a neighbour; another key's deletion keeps the choice on its key.
    // On a first start the key selectors say where keys come from.
    void EmptyKeySelectorsPointToTheKeysPage() {
        Start();
        QCOMPARE(configureKeys_->placeholderText(), QString("No keys yet: see Keys page"));
        QTest::mouseClick(&page_->NewButton(), Qt::LeftButton);
        Changes({90000, 560, 1690});
        page_->KeyNameEdit().setText("Play");
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        QCOMPARE(portKeys_->placeholderText(), QString("Choose a key"));
    }

    void KeySelectorsAreChosenByTheUserOnly() {
        WriteKeys({"Play", "Stop", "Mute"});
        Start();
        for (ImageComboBox* selector : {configureKeys_, portKeys_})
            QCOMPARE(selector->currentIndex(), -1);
        configureKeys_->setCurrentIndex(1);  // Stop
        portKeys_->setCurrentIndex(0);       // Play
        page_->List().SelectRow(1);
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(configureKeys_->currentIndex(), -1);
        QCOMPARE(portKeys_->currentText(), QString("Play"));
    }

    void DeleteKeyAnsweredNoOrWithoutSelectionChangesNothing() {
        WriteKeys({"Play", "Stop"}, {{"Media", 0}});
        Start();
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);  // nothing selected
        QCOMPARE(Messages(), Texts{});
        page_->List().SelectRow(1);
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::No});
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(Messages(), Texts{DeleteQuestion("Stop")});
        QCOMPARE(Shown().names, (Texts{"Play", "Stop"}));
        QCOMPARE(g_nKeyCount, 2);
        QCOMPARE(g_commandTable[0][0].commandInUse, 1u);
        QCOMPARE(g_bModified.load(), 0);
    }

    void DeletingTheOnlyKeyLeavesTheEmptyLibrary() {
        WriteKeys({"Play"}, {{"Media", 0}});
        CMainDialog& dialog = Start();
        page_->List().SelectRow(0);
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(Shown().names, Texts{});
        QCOMPARE(g_nKeyCount, 0);
        QCOMPARE(g_keySampleOffsets, std::vector<std::uint32_t>{0});
        QCOMPARE(g_samplePool.size(), std::size_t(0));
        QCOMPARE(g_commandTable[0][0].commandInUse, 0u);
        QCOMPARE(dialog.ActiveGroupCombo().count(), 0);
    }

  private:
    CMainDialog& Start() {
        CMainDialog& dialog = fixture_->Start();
        page_ = static_cast<CKeysPage*>(&dialog.PageAt(CMainDialog::KeysPage));
        configureKeys_ =
            &static_cast<CConfigurePage&>(dialog.PageAt(CMainDialog::ConfigurePage)).KeySelector();
        portKeys_ = &static_cast<CParallelPortPage&>(dialog.PageAt(CMainDialog::ParallelPortPage))
                         .KeySelector();
        return dialog;
    }

    struct Command {
        std::string group;
        int key;
    };

    // Remote.dat with keys of three durations each and, when commands are given, Zorvane.bin
    // with a command "entry KEYNAME" for each, the groups in their order of appearance.
    void WriteKeys(const Texts& names, const std::vector<Command>& commands = {}) {
        {
            std::unique_lock lock(g_libraryLock);
            for (const std::string& name : names)
                AppendKey(name, std::vector<std::uint32_t>{560, 1690, 560});
            Texts groups;
            for (const Command& command : commands) {
                auto at = std::find(groups.begin(), groups.end(), command.group);
                if (at == groups.end())
                    at = groups.insert(groups.end(), command.group);
                CommandEntry entry;
                entry.groupName = command.group;
                entry.keyName = names[command.key];
                entry.entryName = "entry " + entry.keyName;
                entry.commandInUse = 1;
                StoreEntry(int(at - groups.begin()), command.key, entry);
            }
        }
        if (!commands.empty())
            QVERIFY(WriteCommandTableFile(fixture_->File("Zorvane.bin")));
        QVERIFY(WriteKeyFile(fixture_->File("Remote.dat")));
        ResetProgramState();
        ForgetDataFiles();
    }

    // Line changes through the scripted receiver and the capture thread; the first one after New
    // measures the quiet time before the burst.
    void Changes(const std::vector<std::uint32_t>& elapsed) {
        const int expected = g_nEdgeCount + int(elapsed.size());
        for (std::uint32_t micros : elapsed)
            fixture_->receivers.source->PushElapsed(micros);
        QVERIFY(Eventually([&] { return g_nEdgeCount == expected; }));
    }

    Texts Messages() { return fixture_->hosts.messages.Texts(); }

    // Two NEC remotes (32 bits each: 67 durations a press, ending on the trailing mark).
    static std::string TwoNecRemotes() {
        std::string text;
        for (const char* name : {"amp", "tv"}) {
            text += std::string("begin remote\n  name ") + name +
                    "\n  bits 16\n  flags SPACE_ENC|CONST_LENGTH\n  eps 30\n  aeps 100\n"
                    "  header 9000 4500\n  one 560 1690\n  zero 560 560\n  ptrail 560\n"
                    "  pre_data_bits 16\n  pre_data 0x20DF\n  gap 108000\n"
                    "  begin codes\n    POWER 0x10EF\n    VOL_UP 0x40BF\n"
                    "    KEY_NAME 0x00FF\n  end codes\nend remote\n";
        }
        return text;
    }

    // The list's names and samples; a key selector that lists other names adds a marker.
    KeyViewsShown Shown() {
        KeyViewsShown shown;
        for (int row = 0; row < page_->List().rowCount(); ++row) {
            shown.names.push_back(page_->List().KeyName(row));
            shown.samples.push_back(page_->List().SamplesText(row).toStdString());
        }
        for (ImageComboBox* selector : {configureKeys_, portKeys_}) {
            Texts items;
            for (int i = 0; i < selector->count(); ++i)
                items.push_back(selector->itemText(i).toStdString());
            if (items != shown.names)
                shown.names.push_back("<a key selector differs>");
        }
        return shown;
    }

    std::unique_ptr<MainWindowFixture> fixture_;
    CKeysPage* page_ = nullptr;
    ImageComboBox* configureKeys_ = nullptr;
    ImageComboBox* portKeys_ = nullptr;
};

QTEST_MAIN(KeysPageTest)
#include "keys_page_test.moc"
