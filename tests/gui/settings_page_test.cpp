// The Settings page on the offscreen platform, with recording hosts: what it shows, its exchange
// and Save, the two switches, the system-key box and the two exports.

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <shared_mutex>
#include <sstream>

#include "capture/program_reset.h"
#include "commands/command_additions.h"
#include "commands/command_table.h"
#include "core/data_file_io.h"
#include "core/debug_trace.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "gui/app/lircd_service.h"
#include "gui/pages/keys_page.h"
#include "gui/pages/settings_page.h"
#include "gui/widgets/colour_label.h"
#include "gui/widgets/icon_button.h"
#include "gui/widgets/page_frame.h"
#include "gui/widgets/signal_strip.h"
#include "keys/key_library.h"
#include "main_window_fixture.h"
#include "page_test_helpers.h"
#include "platform/linux/devices/parport_device.h"
#include "settings/receiver_file.h"
#include "settings/settings_in_force.h"
#include "settings/settings_save.h"

namespace {

using Texts = std::vector<std::string>;
using Page = CSettingsPage;

// The file is read in binary so that "\r\n" reaches the comparisons unchanged. A file that cannot
// be opened gives an empty string, not a failure, so a test that expects text fails at its own
// check.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A settings file as Save writes it, with port, line, tolerance, address and delay given.
std::string SettingsFile(const std::string& extraLines = "") {
    return "[STARTUP]\r\nVERSION = 1.0\r\nPORT = COM1\r\nSIGNAL = DCD\r\n"
           "ERROR_TOLERANCE = 35\r\nREPEAT_DELAY = 500\r\n" +
           extraLines;
}

// Answers the next save dialog once it is open: `answer` gets the dialog and accepts or
// rejects it.
void AnswerSaveDialog(std::function<void(QFileDialog&)> answer) {
    // The function holds itself through the shared pointer, so it is still there for the timer
    // after this call has returned.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [answer, poll] {
        // The export's click does not return while its dialog is open, but timers still fire in
        // the dialog's own event loop, and this is where the dialog is caught. Another modal
        // widget, or none, fails the cast and the search goes on.
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            answer(*dialog);
            return;
        }
        // A single shot is set again only when no dialog was found, so one call answers one
        // dialog.
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(10, *poll);
}

}  // namespace

// Each test starts the window on the fixture's folder, works the page's controls by their ids and
// then checks four things: the recorded messages, the log of actions, the files in the folder and
// the global settings in force. The helpers reach the page through the fixture's window, so a test
// calls Start before it uses them. What the start itself must find, such as files, devices or a
// failing receiver, is put in place before that.
class SettingsPageTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before every test function and again for every data row, so no row sees
    // the window, folder or messages of the row before.
    void init() { fixture_ = std::make_unique<MainWindowFixture>(); }
    void cleanup() { fixture_.reset(); }

    void WithoutASettingsFileThePageShowsTheDefaultsAndSaveWritesThem() {
        Page& page = Start();
        QVERIFY(Radio(Page::kCom1).isChecked());
        QVERIFY(Radio(Page::kDcd).isChecked());
        QCOMPARE(Text(Page::kErrorTolerance), QString("35"));
        QCOMPARE(Text(Page::kPortAddress), QString("0x378"));
        QCOMPARE(Text(Page::kRepeatDelay), QString("500"));
        // All four switches are off without a file.
        for (int box : {Page::kAllowSystemKey, Page::kMinimizeToTray, Page::kParallelPortAccess,
                        Page::kTitleClassEditing})
            QVERIFY(!Box(box).isChecked());
        // This flag is the reverse of the title and class box: box off, fields read-only, flag 1.
        QCOMPARE(g_bTargetFieldsReadOnly, 1);

        page.ControlAt<QAbstractButton>(Page::kSave).click();
        QCOMPARE(Messages(), Texts{"Configurations Saved!"});
        const std::string file = ReadFile(fixture_->File("Zorvane.ini"));
        // Each line is looked for with its exact spacing and line end. The spaces around "="
        // differ from line to line, and a change in them would alter the file for whatever else
        // reads it.
        for (const char* line : {"PORT = COM1\r\n", "SIGNAL = DCD\r\n", "ERROR_TOLERANCE  = 35\r\n",
                                 "PARALLEL_PORT_ADDRESS   = 0x378\r\n", "REPEAT_DELAY   = 500\r\n",
                                 "ENABLE_PARALLEL_PORT_ACCESS = NO \r\n"})
            QVERIFY2(file.find(line) != std::string::npos, line);
    }

    void PageShowsTheFileAsRead() {
        // PORT and SIGNAL stand twice in this file, first as COM1 and DCD, then as COM4 and CTS.
        // The checks below expect the later line to win.
        fixture_->folder.Write(
            "Zorvane.ini", SettingsFile("PORT = COM4\r\nSIGNAL = CTS\r\nPARALLEL_PORT_ADDRESS = "
                                        "278\r\nMINIMIZE_TO_SYSTEM_TRAY = YES\r\n"
                                        "ENABLE_TITLE_CLASS_STRING_EDITING = YES\r\n"));
        Start();
        // The radio buttons of a group have consecutive ids, so kCom1 + 3 is Com4 and, below, kDcd
        // + 2 is CTS.
        QVERIFY(Radio(Page::kCom1 + 3).isChecked());
        QVERIFY(Radio(Page::kDcd + 2).isChecked());
        // The address is shown as the file spells it, without a "0x" put before it.
        QCOMPARE(Text(Page::kPortAddress), QString("278"));
        QVERIFY(Box(Page::kMinimizeToTray).isChecked());
        QVERIFY(Box(Page::kTitleClassEditing).isChecked());
        QVERIFY(!Box(Page::kAllowSystemKey).isChecked());
        QCOMPARE(g_bTargetFieldsReadOnly, 0);
    }

    void SaveSaysWhetherARestartIsNeeded_data() {
        QTest::addColumn<int>("choose");
        QTest::addColumn<QString>("message");
        // Com1 is already chosen at the start, so clicking it changes nothing and no restart is
        // asked for.
        QTest::newRow("unchanged") << int(Page::kCom1) << QString(kSettingsSaved);
        QTest::newRow("Com2") << Page::kCom1 + 1 << QString(kSettingsSavedRestart);
        QTest::newRow("CTS") << Page::kDcd + 2 << QString(kSettingsSavedRestart);
    }
    void SaveSaysWhetherARestartIsNeeded() {
        QFETCH(int, choose);
        QFETCH(QString, message);
        Page& page = Start();
        Radio(choose).click();
        Save(page);
        // The choice is compared with what the running program uses, not with what was saved last.
        // Otherwise the second Save would find Com2 equal to the file and drop the hint about the
        // restart.
        Save(page);  // no restart in between: the same answer
        QCOMPARE(Messages(), (Texts{message.toStdString(), message.toStdString()}));
        // In every row the port and line in use stay those of the start, even after Com2 or CTS
        // was saved; only a restart takes them up.
        QCOMPARE(g_strPortName, std::string("COM1"));
        QCOMPARE(g_dwCommMask.load(), 0x20u);
        QCOMPARE(fixture_->receivers.openedPort, std::string("COM1"));
    }

    // The exchange reads address, tolerance, the switches, port and line, then the repeat delay;
    // it stops at the first box that fails, and Save then puts nothing in force.
    void AFailedBoxStopsTheExchangeAndSaveWritesNothing_data() {
        QTest::addColumn<QString>("tolerance");
        QTest::addColumn<QString>("repeatDelay");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("portIndexRead");
        // The last column tells how far the exchange came. A bad tolerance stops it before the
        // port is read, so the index stays 0 for Com1; a bad repeat delay comes after the port, so
        // the index is already 1 for Com2.
        QTest::newRow("tolerance 150") << "150"
                                       << "500" << kToleranceOutOfRange << 0;
        QTest::newRow("tolerance empty") << ""
                                         << "500" << kNotAnInteger << 0;
        QTest::newRow("repeat delay empty") << "40"
                                            << "" << kNotAnInteger << 1;
    }
    void AFailedBoxStopsTheExchangeAndSaveWritesNothing() {
        QFETCH(QString, tolerance);
        QFETCH(QString, repeatDelay);
        QFETCH(QString, message);
        QFETCH(int, portIndexRead);
        const std::string before = SettingsFile();
        fixture_->folder.Write("Zorvane.ini", before);
        Page& page = Start();
        // The address is valid and comes first in the exchange, so it reaches the page's own
        // variable in every row, whichever later box fails.
        SetText(Page::kPortAddress, "278");
        SetText(Page::kErrorTolerance, tolerance);
        SetText(Page::kRepeatDelay, repeatDelay);
        Radio(Page::kCom1 + 1).click();

        Save(page);
        QCOMPARE(Messages(), Texts{message.toStdString()});
        QCOMPARE(ReadFile(fixture_->File("Zorvane.ini")), before);
        // The globals in force keep the values from the start although the page's variables have
        // partly moved on. For the address that means 0x378 in force and "278" in the page.
        QCOMPARE(g_nErrorTolerance.load(), 35);
        QCOMPARE(g_nRepeatDelay.load(), 500);
        QCOMPARE(g_wParallelPortAddress.load(), std::uint16_t(0x378));
        QCOMPARE(g_settingsPage.m_strPortAddress, std::string("278"));
        QCOMPARE(g_settingsPage.m_nPortIndex, portIndexRead);
    }

    // Each caption ends well inside the frame it stands in ("(msec)" touched its frame at 200 %).
    void CaptionsEndInsideTheirFrames() {
        CMainDialog& dialog = fixture_->Start();
        QWidget& page = dialog.PageAt(CMainDialog::SettingsPage);
        int inFrames = 0;
        for (auto* caption : page.findChildren<ColourLabel*>()) {
            // The rectangle takes the width of the drawn text, not of the label, which may be
            // wider or narrower than its caption.
            const QRect text(caption->pos(),
                             QSize(caption->fontMetrics().horizontalAdvance(caption->text()),
                                   caption->height()));
            for (auto* frame : page.findChildren<PageFrame*>()) {
                // A caption belongs to the frame that holds its top left corner; captions outside
                // all frames are not measured.
                if (!frame->geometry().contains(text.topLeft()))
                    continue;
                ++inFrames;
                // At least 6 pixels must remain: text at x = 100 that is 30 wide has its right
                // edge at 129, so the frame's right edge may not lie before 135.
                QVERIFY2(text.right() + 6 <= frame->geometry().right(),
                         qPrintable(caption->text()));
            }
        }
        // Without this count the test would pass even if no caption were found in a frame, for
        // instance after the layout moved them.
        QCOMPARE(inFrames, 3);  // (Hex), %, (msec)
    }

    void DigitsOnlyBoxesTakeNoOtherCharacters() {
        Start();
        QLineEdit& tolerance = CurrentPage().ControlAt<QLineEdit>(Page::kErrorTolerance);
        tolerance.clear();
        // The text is typed key by key because the box filters typing; "-" and "x" are dropped and
        // "42" remains.
        QTest::keyClicks(&tolerance, "4-x2");
        QCOMPARE(tolerance.text(), QString("42"));
    }

    void DebugTriggerSwitchesDebugModeOnAndASecondSaveWritesThePair() {
        Page& page = Start();
        // 77 together with 31415926 is the pair that switches debug mode on. Each is also a valid
        // value on its own, as the second Save shows.
        SetText(Page::kErrorTolerance, "77");
        SetText(Page::kRepeatDelay, "31415926");
        Save(page);
        QCOMPARE(Messages(), (Texts{"Debug mode enabled", kSettingsSaved}));
        QCOMPARE(g_bDebugMode.load(), 1);
        QVERIFY(std::filesystem::exists(fixture_->File("Zorvane_Debug.txt")));
        // The first Save takes the pair as the trigger only: 35 and 500 stay in force and go to
        // the file, while the boxes go on showing what was typed.
        QCOMPARE(g_nErrorTolerance.load(), 35);
        QCOMPARE(g_nRepeatDelay.load(), 500);
        QVERIFY(FileHas("ERROR_TOLERANCE  = 35\r\n"));
        QVERIFY(FileHas("REPEAT_DELAY   = 500\r\n"));
        QCOMPARE(Text(Page::kErrorTolerance), QString("77"));
        QCOMPARE(Text(Page::kRepeatDelay), QString("31415926"));

        // Only the recorded messages are cleared. The boxes still hold the pair, so the next Save
        // reads the same two values, now with debug mode on, and treats them as ordinary settings.
        Clear();
        Save(page);
        QCOMPARE(Messages(), Texts{kSettingsSaved});
        QCOMPARE(g_nErrorTolerance.load(), 77);
        QCOMPARE(g_nRepeatDelay.load(), 31415926);
        QVERIFY(FileHas("ERROR_TOLERANCE  = 77\r\n"));
        QVERIFY(FileHas("REPEAT_DELAY   = 31415926\r\n"));
    }

    void AddressIsInForceAtOnceAndTheFileKeepsItsText() {
        Page& page = Start();
        SetText(Page::kPortAddress, "278");
        Save(page);
        // The text is read as hexadecimal with or without "0x": "278" becomes 0x278, which is 632
        // in decimal.
        QCOMPARE(g_wParallelPortAddress.load(), std::uint16_t(0x278));
        QVERIFY(FileHas("PARALLEL_PORT_ADDRESS   = 278\r\n"));
        QCOMPARE(Text(Page::kPortAddress), QString("278"));
    }

    void AccessBoxWithoutAParallelPortUnticksItself() {
        TempFolder noDevices;  // no parport0 in it, as on a machine without a parallel port
        // A real port object on an empty folder is used here instead of the recording host, so the
        // failure comes from the device code itself.
        PpdevParallelPort port(noDevices.Path().string(), noDevices.Path().string());
        // The host is copied and only its parallel port replaced, which leaves the fixture's other
        // hosts in place.
        Host host = GetHost();
        host.parallelPort = &port;
        SetHost(host);
        Start();
        Box(Page::kParallelPortAccess).click();
        QCOMPARE(Messages(), Texts{"Unable to open Parallel-Port"});
        QCOMPARE(fixture_->hosts.messages.Icons(), std::vector<MessageIcon>{MessageIcon::Error});
        // The click had ticked the box; after the failure both the box and the page's variable
        // must be off again, or a later Save would write YES for a port that cannot be opened.
        QVERIFY(!Box(Page::kParallelPortAccess).isChecked());
        QCOMPARE(g_settingsPage.m_bParallelPortAccess.load(), 0);
    }

    void AccessBoxWithAParallelPortReadsItsDataLines() {
        Start();
        Box(Page::kParallelPortAccess).click();
        QCOMPARE(Messages(), Texts{});
        QVERIFY(Box(Page::kParallelPortAccess).isChecked());
        QCOMPARE(g_settingsPage.m_bParallelPortAccess.load(), 1);
        // 888 is the default address 0x378 in decimal (3 * 256 + 7 * 16 + 8). The port is loaded
        // before it is read.
        QCOMPARE(fixture_->hosts.actions.Log(), (Texts{"port load 888", "port read 888"}));
    }

    void UntickingTheAccessBoxShowsNothing() {
        // With no port present, an attempt to open it would show up as a message or in the log.
        // Both stay empty, so neither starting with the box ticked nor unticking it touches the
        // port.
        fixture_->hosts.actions.portPresent = false;
        fixture_->folder.Write("Zorvane.ini",
                               SettingsFile("ENABLE_PARALLEL_PORT_ACCESS = YES\r\n"));
        Start();
        QVERIFY(Box(Page::kParallelPortAccess).isChecked());
        Box(Page::kParallelPortAccess).click();
        QCOMPARE(Messages(), Texts{});
        QCOMPARE(g_settingsPage.m_bParallelPortAccess.load(), 0);
        QCOMPARE(fixture_->hosts.actions.Log(), Texts{});
    }

    void TitleClassBoxMakesTheTargetWindowFieldsEditable() {
        Start();
        Box(Page::kTitleClassEditing).click();
        QCOMPARE(g_bTargetFieldsReadOnly, 0);
        // The second click must bring the read-only state back, so the flag follows the box both
        // ways.
        Box(Page::kTitleClassEditing).click();
        QCOMPARE(g_bTargetFieldsReadOnly, 1);
        QCOMPARE(Messages(), Texts{});
    }

    void SystemKeyBoxHoldsShiftUntilTheWindowIsMinimised() {
        CMainDialog& dialog = fixture_->Start();
        // The window is really shown here because minimising is a change of a shown window's
        // state.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Box(Page::kAllowSystemKey).click();
        // Key 16 is Shift. It goes down once and stays down, so the log has no "up" yet.
        QCOMPARE(fixture_->hosts.actions.Log(), Texts{"key 16 down"});
        QTest::mouseClick(&dialog.MinimiseButton(), Qt::LeftButton);
        // The window system reports the minimised state through events, so the test waits for it
        // before it looks at the log.
        QTRY_VERIFY(dialog.isMinimized());
        QCOMPARE(fixture_->hosts.actions.Log(), (Texts{"key 16 down", "key 16 up"}));
        QVERIFY(!Box(Page::kAllowSystemKey).isChecked());
    }

    // Configure's Add lets the held Shift go, and the box shows it at once.
    void AddOnConfigureReleasesTheSystemKeyAndUnticksTheBox() {
        CMainDialog& dialog = fixture_->Start();
        // The launch entry below needs a key to belong to; "Play" is the only one and has index 0.
        AddKeys(dialog, {"Play"});
        Box(Page::kAllowSystemKey).click();
        QCOMPARE(fixture_->hosts.actions.Log(), Texts{"key 16 down"});
        AddLaunchEntry(dialog.Configure(), "Desk", "Run", 0);
        QCOMPARE(fixture_->hosts.actions.Log(), (Texts{"key 16 down", "key 16 up"}));
        QVERIFY(!Box(Page::kAllowSystemKey).isChecked());
        // The page's variable must follow the box, or the next exchange would work with a Shift
        // that is no longer held.
        QVERIFY(!g_settingsPage.m_chkAllowSystemKey);
    }

    // A settings file that was read only in part is replaced only when the user agrees.
    void SaveOverASettingsFileReadInPartAsksFirst_data() {
        QTest::addColumn<bool>("agree");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void SaveOverASettingsFileReadInPartAsksFirst() {
        QFETCH(bool, agree);
        // The note is the seventh line, after the six of SettingsFile, and is what the reader
        // stops at; hence "line no 7" below.
        const std::string before = SettingsFile("# a note\r\n");
        fixture_->folder.Write("Zorvane.ini", before);
        Page& page = Start();
        QCOMPARE(Messages(), Texts{"ini file has error at line no 7"});
        // The message of the start is dropped so that messages[0] below is the question asked by
        // Save.
        Clear();
        SetText(Page::kErrorTolerance, "40");
        // The answer is laid ready before the click, because the question is asked and answered
        // inside Save.
        fixture_->hosts.messages.ScriptAnswers({agree ? MessageAnswer::Yes : MessageAnswer::No});
        Save(page);
        const Texts messages = Messages();
        QCOMPARE(messages.size(), std::size_t(2));
        QVERIFY(messages[0].find("it was read only in part") != std::string::npos);
        QCOMPARE(messages[1], std::string(agree ? kSettingsSaved
                                                : "Nothing was saved: Zorvane.ini left as it is."));
        // The file is the same as before exactly when the user said No.
        QCOMPARE(ReadFile(fixture_->File("Zorvane.ini")) == before, !agree);
        QCOMPARE(g_nErrorTolerance.load(), agree ? 40 : 35);  // in force once saved
    }

    void ExportKeyFileWritesTheKeysWhereChosen_data() { ChosenOrCancelled(); }
    void ExportKeyFileWritesTheKeysWhereChosen() {
        QFETCH(bool, cancel);
        Start();
        // The key goes straight into the library, past the Keys page, so no receiver or learning
        // is involved.
        AddKey("Play");
        const std::string chosen = fixture_->File("Keys.dat");
        const SaveDialogSeen seen = ExportThroughDialog(Page::kExportKeyFile, chosen, cancel);
        QCOMPARE(seen.filter, QString("DAT File (*.dat)"));
        QCOMPARE(seen.suffix, QString("dat"));
        QCOMPARE(seen.initialName, QString("Zorvane.dat"));
        QVERIFY(seen.saves);
        QVERIFY(seen.confirmsOverwrite);
        // A cancelled dialog leaves the accepted name unset, and so no file is found under it.
        QCOMPARE(std::filesystem::exists(seen.accepted), !cancel);
        if (!cancel)
            QVERIFY(ReadFile(seen.accepted).find("KEY_NAME Play\r\n") != std::string::npos);
        QCOMPARE(Messages(), Texts{});
        // An export is a copy: it leaves the flag for unsaved changes as it was.
        QCOMPARE(g_bModified.load(), 0);
    }

    void ExportDataFileWritesTheTableWhereChosenAndTheKeysInRemoteDat_data() {
        ChosenOrCancelled();
    }
    void ExportDataFileWritesTheTableWhereChosenAndTheKeysInRemoteDat() {
        QFETCH(bool, cancel);
        Start();
        AddKey("Play");
        const std::string chosen = fixture_->File("Table.bin");
        const SaveDialogSeen seen = ExportThroughDialog(Page::kExportDataFile, chosen, cancel);
        QCOMPARE(seen.filter, QString("BIN File (*.bin)"));
        QCOMPARE(seen.suffix, QString("bin"));
        QCOMPARE(seen.initialName, QString("Zorvane.bin"));
        QVERIFY(seen.confirmsOverwrite);
        QCOMPARE(std::filesystem::exists(seen.accepted), !cancel);
        // The table refers to keys, so the export also writes Remote.dat into the data folder,
        // beside the file the user chose. Cancelling must leave out both.
        QCOMPARE(std::filesystem::exists(fixture_->File("Remote.dat")), !cancel);
    }

    // The receivers this machine has are offered beside the COM ports; a COM port's own
    // device is chosen with it. Com2 writes the settings file as it always was, and nothing
    // beside it.
    void TheReceiverListOffersThisMachinesReceivers() {
        // The devices are set before the start so that the page finds them when it fills its list.
        fixture_->receivers.devices = kDevices;
        Page& page = Start();
        QComboBox& list = ReceiverList();
        // The three devices follow one entry that stands for the COM ports as a whole, so device i
        // is item i + 1.
        QCOMPARE(list.count(), 4);
        QCOMPARE(list.itemText(0), QString("COM port"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(list.itemText(i + 1).toStdString(), kDevices[i].path);
        QCOMPARE(list.currentIndex(), 0);  // Com1 is not among them

        Radio(Page::kCom1 + 1).click();
        // The device with COM number 1 is the one of Com2, so choosing the radio button moves the
        // list to it.
        QCOMPARE(list.currentText(), QString("/dev/ttyS1"));
        Choose(0);  // back to the COM ports: Com2 stays
        QVERIFY(Radio(Page::kCom1 + 1).isChecked());
        // Item 2 is /dev/ttyS1, which Com2 already names. The settings file can say that by
        // itself, so no receiver file is needed.
        Choose(2);
        Save(page);
        QCOMPARE(ReadFile(fixture_->File("Zorvane.ini")), kSettingsWithCom2);
        QVERIFY(!std::filesystem::exists(fixture_->File("Zorvane.receiver")));
    }

    // A device no COM port names goes to the file beside the settings file, which keeps its
    // COM port; the next start opens that device and shows it chosen.
    void AKernelReceiverChosenSurvivesARestart() {
        fixture_->receivers.devices = kDevices;
        Page& page = Start();
        Radio(Page::kCom1 + 1).click();
        // Com2 is saved first so that the settings file holds a port other than the default; only
        // then can the test tell a kept port from a reset one.
        Save(page);
        Choose(1);
        // /dev/lirc0 belongs to no COM port, so no radio button may claim to be the choice.
        for (int port = 0; port < 4; ++port)
            QVERIFY(!Radio(Page::kCom1 + port).isChecked());
        Clear();
        Save(page);
        QCOMPARE(Messages(), Texts{kSettingsSavedRestart});
        QCOMPARE(ReadFile(fixture_->File("Zorvane.receiver")), std::string("/dev/lirc0\n"));
        // COM2 stays in the settings file although no radio button is checked when Save runs.
        QCOMPARE(ReadFile(fixture_->File("Zorvane.ini")), kSettingsWithCom2);

        Restart();
        // The start opens the device of the receiver file in preference to the COM2 of the
        // settings file.
        QCOMPARE(fixture_->receivers.openedPort, std::string("/dev/lirc0"));
        QCOMPARE(ReceiverList().currentText(), QString("/dev/lirc0"));
        for (int port = 0; port < 4; ++port)
            QVERIFY(!Radio(Page::kCom1 + port).isChecked());

        fixture_->receivers.devices.clear();  // unplugged: still the choice, said to be absent
        Restart();
        QCOMPARE(ReceiverList().currentText(), QString("/dev/lirc0"));
        // The item carries this remark as data beside its text, so the device's path stays plain
        // in the list.
        QCOMPARE(ReceiverList().currentData(Qt::UserRole + 2).toString(),
                 QString("not present now"));
        Choose(0);  // back to the COM port the settings file kept
        QVERIFY(Radio(Page::kCom1 + 1).isChecked());
        Save(CurrentPage());
        // The receiver file is not removed but says in words that the COM port counts, so the next
        // start no longer finds /dev/lirc0 in it.
        QCOMPARE(ReadFile(fixture_->File("Zorvane.receiver")),
                 std::string("COM port of Zorvane.ini\n"));
    }

    // Without a receiver the window says so for as long as it lasts: the indicator is off and
    // names the device and the reason, the page has a line, learning says "no receiver".
    void WithoutAReceiverTheWindowSaysSoLastingly() {
        // Both are set before the start because the receiver is opened there.
        fixture_->receivers.opens = false;
        fixture_->receivers.failure = "/dev/ttyS0: Permission denied";
        Start();
        QCoreApplication::processEvents();
        CMainDialog& dialog = *fixture_->dialog;
        // Pixmaps have no comparison of their own, so the icons are compared as images.
        QCOMPARE(dialog.IndicatorButton().NormalIcon().toImage(),
                 dialog.Indicators().off.toImage());
        QVERIFY(dialog.IndicatorButton().toolTip().contains("/dev/ttyS0: Permission denied"));
        auto& line = CurrentPage().ControlAt<QLabel>(Page::kReceiverProblem);
        // isHidden looks at the line's own state, so the check holds even while the page or the
        // window is not on the screen.
        QVERIFY(!line.isHidden());
        QCOMPARE(line.toolTip(), QString("No receiver: /dev/ttyS0: Permission denied"));

        auto& keys = static_cast<CKeysPage&>(dialog.PageAt(CMainDialog::KeysPage));
        // Learning may still be started without a receiver; it names the trouble in the strip, and
        // Add then refuses with the full reason.
        keys.NewButton().click();
        QCOMPARE(keys.Signal().Caption(), QString("Learning: no receiver (see the Settings page)"));
        keys.KeyNameEdit().setText("Play");
        Clear();
        keys.AddButton().click();
        QCOMPARE(Messages(), Texts{"No receiver, unable to add this key !\n/dev/ttyS0: Permission "
                                   "denied\nChoose the receiver on the Settings page."});
    }

    // A receiver file that was not read cleanly: the start says so and opens nothing, not the
    // settings file's COM port; the window shows why as it does for a receiver that failed.
    void AReceiverFileNotReadCleanlyOpensNoReceiver() {
        fixture_->folder.Write("Zorvane.ini", SettingsFile());
        // The receiver file exists but names nothing. That differs from having no such file, where
        // COM1 of the settings file would be opened.
        fixture_->folder.Write("Zorvane.receiver", "");
        Start();
        QCoreApplication::processEvents();
        const std::string problem = fixture_->File("Zorvane.receiver") + ": it names no receiver";
        QCOMPARE(Messages(), Texts{problem + ".\n" + kReceiverUnknown});
        // Nothing was opened, not even COM1. Falling back to it could use a device the user had
        // not chosen.
        QCOMPARE(fixture_->receivers.openedPort, std::string());
        CMainDialog& dialog = *fixture_->dialog;
        QCOMPARE(dialog.IndicatorButton().NormalIcon().toImage(),
                 dialog.Indicators().off.toImage());
        auto& line = CurrentPage().ControlAt<QLabel>(Page::kReceiverProblem);
        QVERIFY(!line.isHidden());
        QCOMPARE(line.toolTip().toStdString(), "No receiver: " + problem);
        QVERIFY(Radio(Page::kCom1).isChecked());  // what the settings file holds
    }

    // The box serves the keys on the socket at once, and the change is one to save; a relative
    // path is refused; the box cleared removes the socket.
    void LircdSocketBoxServesTheKeys() {
        LircdService service;
        Page& page = Start();
        page.show();
        const std::string socket = fixture_->File("lircd");
        SetText(Page::kLircdSocketPath, "relative/lircd");
        // Setting the text from code does not send editingFinished, which a user's Return or
        // leaving the box would, so the test sends it itself.
        emit page.ControlAt<QLineEdit>(Page::kLircdSocketPath).editingFinished();
        QCOMPARE(Messages().size(), std::size_t(1));
        QVERIFY(Text(Page::kLircdSocketPath).isEmpty());  // the setting shown again
        SetText(Page::kLircdSocketPath, QString::fromStdString(socket));
        // The flag is cleared here so that the 1 found below can only come from what follows.
        g_bModified = 0;
        Box(Page::kLircdSocket).click();
        QCOMPARE(service.Path(), socket);
        QVERIFY(std::filesystem::is_socket(socket));
        QCOMPARE(g_bModified.load(), 1);
        {
            // The socket setting is read under the library lock. The block ends the lock before
            // the next click, so this thread does not hold it while the page changes the setting.
            std::shared_lock lock(g_libraryLock);
            QVERIFY((LircdSocket() == LircdSocketSetting{true, socket}));
        }
        QVERIFY(page.ControlAt<QLineEdit>(Page::kLircdSocketPath)
                    .toolTip()
                    .contains(QString::fromStdString("Served on " + socket)));
        Box(Page::kLircdSocket).click();
        QVERIFY(service.Path().empty());
        // symlink_status does not follow a link, so a dangling link left under this name would be
        // noticed too.
        QVERIFY(!std::filesystem::exists(std::filesystem::symlink_status(socket)));
    }

  private:
    // The number at the end ties a device to a COM port, counted from 0: 1 is Com2, and -1 means
    // that no COM port names the device.
    static inline const std::vector<ReceiverDevice> kDevices = {
        {"/dev/lirc0", "kernel infrared receiver", -1},
        {"/dev/ttyS1", "serial port, 16550A UART", 1},
        {"/dev/ttyUSB0", "USB serial adapter", -1}};
    // This is the whole file as Save writes it with Com2 and defaults elsewhere. Comparing all of
    // it catches an added line or a changed space that a search for single lines would miss.
    static inline const std::string kSettingsWithCom2 =
        "##########################################\r\n"
        "####                                     #\r\n"
        "#### Configuration File For 'Zorvane'    #\r\n"
        "####                                     #\r\n"
        "##########################################\r\n\r\n"
        "[STARTUP]\r\n\r\nVERSION = 1.0\r\n\r\nPORT = COM2\r\n\r\nSIGNAL = DCD\r\n\r\n"
        "ERROR_TOLERANCE  = 35\r\n\r\nPARALLEL_PORT_ADDRESS   = 0x378\r\n\r\n"
        "REPEAT_DELAY   = 500\r\n\r\nALLOW_TO_ENTER_SYSTEM_KEY = NO \r\n\r\n"
        "MINIMIZE_TO_SYSTEM_TRAY = NO \r\n\r\nENABLE_PARALLEL_PORT_ACCESS = NO \r\n\r\n"
        "ENABLE_TITLE_CLASS_STRING_EDITING = NO \r\n\r\n";

    QComboBox& ReceiverList() { return CurrentPage().ControlAt<QComboBox>(Page::kReceiver); }
    // Chooses an item of the receiver list as a user does.
    void Choose(int item) {
        ReceiverList().setCurrentIndex(item);
        // A combo box sends activated only for a user's choice, not for setCurrentIndex, so it is
        // sent by hand.
        emit ReceiverList().activated(item);
    }
    // The window closed and started again on the same folder.
    void Restart() {
        // The window goes first, while the state it works with still exists; then the globals and
        // what is remembered of the data files are reset. The folder stays, so the new start knows
        // only what the files say.
        fixture_->dialog.reset();
        ResetProgramState();
        ForgetDataFiles();
        fixture_->Start();
    }

    // The reference returned belongs to this window and is dangling after Restart; from then on
    // CurrentPage gives the page.
    Page& Start() {
        CMainDialog& dialog = fixture_->Start();
        return static_cast<Page&>(dialog.PageAt(CMainDialog::SettingsPage));
    }
    Page& CurrentPage() {
        return static_cast<Page&>(fixture_->dialog->PageAt(CMainDialog::SettingsPage));
    }
    QAbstractButton& Radio(int id) { return CurrentPage().ControlAt<QAbstractButton>(id); }
    QAbstractButton& Box(int id) { return CurrentPage().ControlAt<QAbstractButton>(id); }
    QString Text(int id) { return CurrentPage().ControlAt<QLineEdit>(id).text(); }
    // The text goes in at once, without typing, so a test can enter values such as an empty or a
    // far too large number directly.
    void SetText(int id, const QString& text) {
        CurrentPage().ControlAt<QLineEdit>(id).setText(text);
    }
    void Save(Page& page) { page.ControlAt<QAbstractButton>(Page::kSave).click(); }
    Texts Messages() { return fixture_->hosts.messages.Texts(); }

    // Qt Test adds columns and rows to the test whose _data function is running, so both export
    // tests can share these two rows.
    static void ChosenOrCancelled() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("chosen") << false;
        QTest::newRow("cancelled") << true;
    }

    // What the save dialog was set up with.
    struct SaveDialogSeen {
        QString filter, suffix, initialName;
        // Both start as false, so a dialog that was never seen fails the checks instead of passing
        // them.
        bool saves = false, confirmsOverwrite = false;
        std::string accepted;  // the file the dialog gave back
    };

    // Clicks the export button and answers its save dialog with the path, or cancels it.
    SaveDialogSeen ExportThroughDialog(int button, const std::string& path, bool cancel) {
        SaveDialogSeen seen;
        // The answer is prepared before the click, which returns only when the dialog has closed;
        // the local result it fills is therefore still alive.
        AnswerSaveDialog([&](QFileDialog& dialog) {
            // The values follow the order of the struct's members. The settings are noted before
            // the dialog is answered, so they are what the page had set up.
            seen = {dialog.nameFilters().join(";"),
                    dialog.defaultSuffix(),
                    QFileInfo(dialog.selectedFiles().value(0)).fileName(),
                    dialog.acceptMode() == QFileDialog::AcceptSave,
                    !dialog.testOption(QFileDialog::DontConfirmOverwrite),
                    {}};
            if (cancel)
                return dialog.reject();
            dialog.selectFile(QString::fromStdString(path));
            // The name is taken back from the dialog, so the tests look for the file where the
            // dialog says it is.
            seen.accepted = dialog.selectedFiles().value(0).toStdString();
            // accept is protected in QFileDialog but public in QDialog; being virtual, the call
            // still runs the file dialog's version.
            static_cast<QDialog&>(dialog).accept();  // Qt's own checks run
        });
        CurrentPage().ControlAt<QAbstractButton>(button).click();
        return seen;
    }
    void Clear() { fixture_->hosts.messages.Clear(); }
    // The file is read anew at each call, so a check after a second Save sees the new contents.
    bool FileHas(const std::string& line) {
        return ReadFile(fixture_->File("Zorvane.ini")).find(line) != std::string::npos;
    }
    void AddKey(const std::string& name) {
        // Adding a key changes the library, so the lock is exclusive here, where reading takes a
        // shared one.
        std::unique_lock lock(g_libraryLock);
        std::vector<std::uint32_t> durations = {560, 1690};
        AppendKey(name, durations);
    }

    std::unique_ptr<MainWindowFixture> fixture_;
};

// This supplies main with an application object and runs the private slots as tests. The moc file
// is included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(SettingsPageTest)
#include "settings_page_test.moc"
