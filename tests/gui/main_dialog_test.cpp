// The main window on the offscreen platform, with recording hosts: start-up order, pages, the
// indicator, the timers, the group hot-keys and closing.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <thread>

#include "capture/edge_capture.h"
#include "capture/program_reset.h"
#include "capture/recognition_thread.h"
#include "commands/command_entry.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "core/data_file_io.h"
#include "core/debug_trace.h"
#include "core/file_store.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/main_window_host.h"
#include "core/message_host.h"
#include "gui/main_window/info_panel.h"
#include "gui/main_window/tray_icon.h"
#include "gui/pages/configure_page.h"
#include "gui/pages/info_page.h"
#include "gui/pages/settings_page.h"
#include "gui/pages/skinned_page.h"
#include "gui/widgets/icon_button.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/image_combo_box.h"
#include "gui/widgets/key_combo_edit.h"
#include "gui/widgets/popup_menu.h"
#include "gui/widgets/transparent_label.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "main_window_fixture.h"
#include "platform/session_choice.h"
#include "recognition/recognition_worker.h"
#include "settings/settings_in_force.h"

namespace {

// The exact text the window asks before closing, trailing space included. The tests compare it
// whole with the recorded messages, so a change of wording in the window has to be made here too.
const char kSaveQuestion[] = "Do you want to save changes ? ";

// Reads in binary mode, so line ends and zero bytes come back as they are on disk. A file that
// cannot be opened gives an empty string, not an error, so a comparison with expected content
// still fails for it.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Writes Remote.dat with the keys and Zorvane.bin with one entry in each group and the active
// group, through the engine's own writers, then forgets them again.
void WriteInstallation(const std::vector<std::string>& keys, const std::vector<std::string>& groups,
                       int activeGroup) {
    {
        // Held while the shared key and command tables are filled. The block ends the lock before
        // the two writers run.
        std::unique_lock lock(g_libraryLock);
        for (const std::string& key : keys) {
            // Every key gets the same three durations, so the keys of an installation differ only
            // by name.
            std::vector<std::uint32_t> durations = {560, 1690, 560};
            AppendKey(key, durations);
        }
        // The position in the list becomes the group's index, and its one entry goes into slot 0.
        // {"TV", "Radio"} gives TV as group 0 and Radio as group 1; an empty list stores no entry
        // at all.
        for (int g = 0; g < int(groups.size()); ++g) {
            CommandEntry entry;
            entry.groupName = groups[g];
            entry.entryName = "entry";
            // An empty list has no front(), so without keys the entry names no key.
            entry.keyName = keys.empty() ? "" : keys.front();
            entry.commandInUse = 1;
            StoreEntry(g, 0, entry);
        }
    }
    // Set before the command table is written, because the active group is stored in that file.
    // The value is not checked against the number of groups, which lets a test store 5 or -1 on
    // purpose.
    g_nActiveGroup = activeGroup;
    // The callers set g_strWorkDir to the fixture's folder before they call this function, so that
    // the files land where the window will look for them.
    QVERIFY(WriteKeyFile(DataFilePath("Remote.dat")));
    QVERIFY(WriteCommandTableFile(DataFilePath("Zorvane.bin")));
    // What a test sees after Start must come from the files, not from tables left over in memory.
    ResetProgramState();
}

// The file store with the permission bits enforced for everybody: root may write a read-only
// file, a user may not.
class ReadOnlyRespectingStore : public FileStore {
  public:
    // Wraps another store without owning it. Each call is passed on, except that StageFile first
    // looks at the permission bits of the target.
    explicit ReadOnlyRespectingStore(FileStore& files) : files_(files) {}
    FileRead ReadFile(const std::string& path, std::size_t maxBytes) override {
        return files_.ReadFile(path, maxBytes);
    }
    using FileStore::StageFile;
    // The refusal has to happen at this step. On Linux a rename needs write access to the folder
    // only, so RenameOver would replace a read-only file without complaint.
    bool StageFile(const std::string& path, std::string_view bytes, StagedFile& staged,
                   std::string& reason, const std::string& permissionsOf) override {
        // A path with no file yet, or one whose status cannot be read, sets the error and is
        // passed on: there are no permission bits to respect. A file with 0444 lacks the owner's
        // write bit and is refused, one with 0644 goes through.
        std::error_code error;
        auto perms = std::filesystem::status(path, error).permissions();
        if (!error &&
            (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
            // This text reaches the user: the window puts the reason on a line of its own in its
            // "Unable to write" message, and a test below compares that message word for word.
            reason = "Permission denied";
            return false;
        }
        return files_.StageFile(path, bytes, staged, reason, permissionsOf);
    }
    bool RenameOver(const std::string& from, const std::string& to, std::string& reason) override {
        return files_.RenameOver(from, to, reason);
    }
    bool LinkFile(const std::string& path, const std::string& link, std::string& reason) override {
        return files_.LinkFile(path, link, reason);
    }
    bool RemoveFile(const std::string& path, std::string& reason) override {
        return files_.RemoveFile(path, reason);
    }
    std::optional<FileIdentity> Identify(const std::string& path) override {
        return files_.Identify(path);
    }
    std::unique_ptr<FolderLock> LockFolder(const std::string& folder,
                                           std::string& reason) override {
        return files_.LockFolder(folder, reason);
    }

  private:
    FileStore& files_;
};

// Starts from the host in force and replaces its file store only, so the recording message box,
// hot-keys and other hosts of the fixture stay in place. The tests call it before Start, so the
// window uses the store from the beginning.
void UseFileStore(FileStore& store) {
    Host host = GetHost();
    host.files = &store;
    SetHost(host);
}

// A key learned while the window is open: an unsaved change.
void LearnKeyMeanwhile(const std::string& name) {
    // Changes the key library only, under its lock. It does not mark anything as modified, so each
    // caller sets g_bModified itself to make the window treat the key as unsaved.
    std::unique_lock lock(g_libraryLock);
    std::vector<std::uint32_t> durations = {560, 1690};
    AppendKey(name, durations);
}

// QImage counts pictures in different pixel formats as unequal, so both sides of a comparison are
// brought to one format first.
QImage ImageOf(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// Each test drives a real dialog whose surroundings are recording hosts held by the fixture. What
// the start should find (the work folder, data files, refusals by the receiver or the hot-keys) is
// set up first, then Start builds the dialog, and the test acts on it through its buttons, signals
// or methods. Answers to message boxes are scripted beforehand and used up in order, one for each
// question. The checks read the recorded messages, the files in the temporary folder and the
// engine's global state.
class MainDialogTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls init and cleanup around every row of a data-driven test, so each row starts
    // with a folder and hosts of its own.
    void init() { fixture_ = std::make_unique<MainWindowFixture>(); }
    // Runs also after a failed check has left the test function early, so a dialog never lives on
    // into the next test.
    void cleanup() { fixture_.reset(); }

    void StartUpReadsSettingsBeforeOpeningThePortAndLoadsFilesAfterTheWorkersStarted() {
        g_strWorkDir = fixture_->folder.Path().string();
        WriteInstallation({"Play", "Stop"}, {"Media"}, 0);
        // The port and the signal differ from what a start without this file uses (COM1, as the
        // next test shows), so finding COM3 at the receiver proves that the settings were read
        // before the port was opened.
        fixture_->folder.Write("Zorvane.ini",
                               "[STARTUP]\r\nVERSION = 1.0\r\nPORT = COM3\r\nSIGNAL = CTS\r\n");
        CMainDialog& dialog = fixture_->Start();

        QCOMPARE(g_strWorkDir, fixture_->folder.Path().string());
        QCOMPARE(fixture_->receivers.openedPort, std::string("COM3"));
        QCOMPARE(fixture_->receivers.openedMask, std::uint32_t(0x08));
        // The receiver host noted the key count at the moment the port was opened. It was 0 then
        // and is 2 once the start is over, so the key file was loaded after the port.
        QCOMPARE(fixture_->receivers.keysWhenOpened, 0);
        QCOMPARE(g_nKeyCount, 2);
        QCOMPARE(dialog.ActiveGroupCombo().count(), 1);
        QCOMPARE(fixture_->hosts.messages.Texts(), std::vector<std::string>{});
        // The ids in the order of registration: 100 steps to the next group, 200 to the previous
        // one.
        QCOMPARE(fixture_->hotKeys.registered, (std::vector<int>{100, 200}));
        // The global holds the dialog as its MainWindowHost base. The cast gives both sides of the
        // comparison the same pointer type and the address of that base.
        QCOMPARE(g_pMainDialog, static_cast<MainWindowHost*>(&dialog));
    }

    void StartUpWithoutReceiverShowsTheMessageAndComesUp() {
        // Both failures are arranged at once, so the recorded messages also show the order of the
        // start: two refused hot-keys first, then the port. None of them stops the window from
        // coming up.
        fixture_->receivers.opens = false;
        fixture_->hotKeys.grant = false;
        CMainDialog& dialog = fixture_->Start();
        QCOMPARE(fixture_->hosts.messages.Texts(),
                 (std::vector<std::string>{"Unable to register hotkey", "Unable to register hotkey",
                                           "Unable to open port COM1"}));
        QVERIFY(!dialog.IsDestroyed());
    }

    // "stored" is the group written to the file, "selected" the index shown in the combo box, and
    // "active" the global after the start. With 2 groups a stored 5 or -1 falls back to group 0.
    void StoredActiveGroupBeyondTheGroupsSelectsTheFirst_data() {
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("active");
        QTest::newRow("within") << 3 << 2 << 2 << 2;
        QTest::newRow("beyond") << 2 << 5 << 0 << 0;
        QTest::newRow("negative") << 2 << -1 << 0 << 0;
        // With nothing to select, the combo box stays at -1 and the stored number is left alone,
        // so 4 is still 4 after the start.
        QTest::newRow("no groups") << 0 << 4 << -1 << 4;
    }
    void StoredActiveGroupBeyondTheGroupsSelectsTheFirst() {
        QFETCH(int, groups);
        QFETCH(int, stored);
        QFETCH(int, selected);
        QFETCH(int, active);
        g_strWorkDir = fixture_->folder.Path().string();
        std::vector<std::string> names = {"TV", "Radio", "Lights"};
        // Keeps the first so many names: 2 leaves TV and Radio, 0 leaves none and therefore a
        // table without entries.
        names.resize(groups);
        WriteInstallation({"Play"}, names, stored);
        CMainDialog& dialog = fixture_->Start();
        QCOMPARE(dialog.ActiveGroupCombo().currentIndex(), selected);
        QCOMPARE(g_nActiveGroup.load(), active);
    }

    void TabsSwitchPagesAndKeepOnlyTheShownTabHighlighted() {
        CMainDialog& dialog = fixture_->Start();
        // Asks isHidden and not isVisible, because the dialog itself is never shown here and Qt
        // reports the children of a hidden window as not visible.
        auto pageShown = [&](int page) { return !dialog.PageAt(page).isHidden(); };
        QVERIFY(pageShown(0));
        // The shown tab is recognised by having no normal icon, while the other tabs keep theirs.
        // Switching pages has to move that mark from tab 0 to tab 2.
        QVERIFY(dialog.TabButton(0).NormalIcon().isNull());
        QVERIFY(!dialog.TabButton(2).NormalIcon().isNull());

        QTest::mouseClick(&dialog.TabButton(2), Qt::LeftButton);
        QVERIFY(pageShown(2));
        QVERIFY(!pageShown(0));
        QCOMPARE(g_nCurrentPage.load(), 2);
        QVERIFY(dialog.TabButton(2).NormalIcon().isNull());
        QVERIFY(!dialog.TabButton(0).NormalIcon().isNull());
        QVERIFY(!dialog.TabButton(2).HighlightedIcon().isNull());

        dialog.SwitchToPage(2);  // the page already shown: nothing changes
        QVERIFY(pageShown(2));
        QCOMPARE(g_nCurrentPage.load(), 2);
        for (int page : {0, 1, 3, 4})
            QVERIFY(!pageShown(page));
    }

    void InfoPageNamesTheProgramAndItsHotKeys() {
        CMainDialog& dialog = fixture_->Start();
        // PageAt returns the pages by a common base, and the static cast is not checked at run
        // time. The index and the class named here must belong together.
        auto& info = static_cast<CInfoPage&>(dialog.PageAt(CMainDialog::InfoPage));
        QCOMPARE(info.ProgramText(), QString("Zorvane 1.0 "));
        QVERIFY(info.HotKeysText().contains("Ctrl+Alt+F9"));
        QVERIFY(info.HotKeysText().contains("Ctrl+Alt+F10"));
        QCOMPARE(info.HotKeysNoteText(), QString());  // no Shift to explain
    }

    // A session without hot-keys (sway): the page says how to bind the group commands.
    void InfoPageSaysHowToBindTheGroupCommandsWithoutHotKeys() {
        CMainDialog& dialog = fixture_->Start();
        ChosenBackends chosen;
        // Each choice is a name and the reason for it. The name "none" is what brings up the note;
        // in the test before, with the hot-keys registered, the note is empty.
        chosen.hotKeys = {"none", "sway binds its own keys"};
        dialog.ShowBackends(chosen);
        auto& info = static_cast<CInfoPage&>(dialog.PageAt(CMainDialog::InfoPage));
        QCOMPARE(info.HotKeysNoteText(),
                 QString("No group hot-keys in this session: bind zorvane --next-group and "
                         "zorvane --previous-group to keys in the desktop's settings (sway: "
                         "bindsym Ctrl+Alt+Shift+F9 exec zorvane --next-group)"));
    }

    // With ZORVANE_SHOTS set to a folder, the page is saved there as info_page@SCALE.png.
    void InfoPageNamesTheBackendsInForceAndTheShortcutCommands() {
        CMainDialog& dialog = fixture_->Start();
        ChosenBackends chosen;
        chosen.typing = {"portal-remote-desktop", "the desktop offers the RemoteDesktop portal"};
        chosen.windows = {"none", "the compositor does not show its windows"};
        chosen.hotKeys = {"portal-global-shortcuts", "the desktop binds the keys"};
        dialog.ShowBackends(chosen);
        auto& info = static_cast<CInfoPage&>(dialog.PageAt(CMainDialog::InfoPage));
        // The line on the page carries the names only. The reasons given above go into the tool
        // tip, each in brackets after its name.
        QCOMPARE(info.BackendsText(),
                 QString("Typing: portal-remote-desktop    Windows: none    Hot-keys: "
                         "portal-global-shortcuts\nFor desktop shortcuts: zorvane --next-group, "
                         "zorvane --previous-group"));
        // The page hands out the text but not the label that shows it, so the label is looked up
        // by that text. If none matches, the check after the loop ends the test before the pointer
        // is used.
        QLabel* backends = nullptr;
        for (QLabel* label : info.findChildren<QLabel*>())
            if (label->text() == info.BackendsText())
                backends = label;
        QVERIFY(backends);
        QCOMPARE(backends->toolTip(),
                 QString("Typing: portal-remote-desktop (the desktop offers the RemoteDesktop "
                         "portal)\nWindows: none (the compositor does not show its windows)\n"
                         "Hot-keys: portal-global-shortcuts (the desktop binds the keys)"));
        // Comes after the checks, so a picture is saved only when they passed. With the variable
        // unset or empty the test ends here; without QT_SCALE_FACTOR the name uses 1.
        if (QString folder = qEnvironmentVariable("ZORVANE_SHOTS"); !folder.isEmpty()) {
            dialog.SwitchToPage(CMainDialog::InfoPage);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.grab().save(folder + "/info_page@" +
                               qEnvironmentVariable("QT_SCALE_FACTOR", "1") + ".png");
        }
    }

    void WindowIsDraggedByAFreeSpotOnly() {
        CMainDialog& dialog = fixture_->Start();
        dialog.move(100, 100);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Presses at a point of the given widget, moves by (40, 25) and releases, then returns how
        // far the window went. Each call measures from the window's position at its own start, so
        // an earlier drag does not disturb a later one. The result is (40, 25) where the spot
        // drags the window and (0, 0) where it does not.
        auto drag = [&](QWidget& where, QPoint from) {
            QPoint start = dialog.pos();
            QTest::mousePress(&where, Qt::LeftButton, {}, from);
            QTest::mouseMove(&where, from + QPoint(40, 25));
            QTest::mouseRelease(&where, Qt::LeftButton, {}, from + QPoint(40, 25));
            return dialog.pos() - start;
        };
        QCOMPARE(drag(dialog, QPoint(320, 15)), QPoint(40, 25));  // the title bar of the skin
        QCOMPARE(drag(dialog, QPoint(340, 60)), QPoint(0, 0));    // the spot that does not drag
        QCOMPARE(drag(dialog.PageAt(0), QPoint(300, 200)), QPoint(0, 0));  // a page
    }

    void MinimisingReleasesTheSystemKeyHold() {
        CMainDialog& dialog = fixture_->Start();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Set by hand to stand for a hold in force. Minimising has to send one key release and
        // clear this flag as well.
        g_settingsPage.m_chkAllowSystemKey = true;
        QTest::mouseClick(&dialog.MinimiseButton(), Qt::LeftButton);
        // The change of window state may arrive through the event loop, so it is waited for and
        // not checked at once.
        QTRY_VERIFY(dialog.isMinimized());
        QCOMPARE(fixture_->hosts.actions.Log(), std::vector<std::string>{"key 16 up"});
        QVERIFY(!g_settingsPage.m_chkAllowSystemKey);
        // Without a tray the window is not hidden: it could not come back.
        QVERIFY(!TrayIcon::TrayAvailable());
        // Lets anything posted by the minimising run first, so that a late hide would be caught by
        // the next check.
        QCoreApplication::processEvents();
        QVERIFY(dialog.isVisible());
        // The same signal the tray icon gives when the user asks for the window, here emitted
        // directly because there is no tray.
        emit dialog.Tray().ShowRequested();
        QVERIFY(!dialog.isMinimized());
    }

    void BlinkFlashesThreeTimesThenRests() {
        CMainDialog& dialog = fixture_->Start();
        const CMainDialog::IndicatorIcons& icons = dialog.Indicators();
        QCOMPARE(ImageOf(dialog.IndicatorButton().ShownIcon()), ImageOf(icons.idle));
        QVERIFY(!dialog.IsIndicatorActive());

        // The blink is started from another thread, as capture does. The indicator counts as
        // active as soon as that call has returned, before this thread has handled any event.
        std::thread capture([&] { dialog.StartIndicatorBlink(); });
        capture.join();
        QVERIFY(dialog.IsIndicatorActive());
        // The picture expected after each tick: A and B in turn three times, then idle for three
        // ticks.
        const QPixmap* expected[] = {&icons.blinkA, &icons.blinkB, &icons.blinkA,
                                     &icons.blinkB, &icons.blinkA, &icons.blinkB,
                                     &icons.idle,   &icons.idle,   &icons.idle};
        // Calls the tick by hand, so the test waits for no timer. The pictures go back to idle at
        // tick 6, but the indicator stays active through tick 7 and ends only at tick 8; for those
        // two ticks it rests and still counts as active.
        for (int tick = 0; tick < 9; ++tick) {
            dialog.OnBlinkTick();
            QCOMPARE(ImageOf(dialog.IndicatorButton().ShownIcon()), ImageOf(*expected[tick]));
            // The tray icon has to follow the button. Its pixmap is asked for at the size of the
            // indicator picture, so that the pixels can be compared one to one.
            QCOMPARE(dialog.Tray()
                         .Icon()
                         .pixmap(icons.idle.size())
                         .toImage()
                         .convertToFormat(QImage::Format_ARGB32),
                     ImageOf(*expected[tick]));
            QCOMPARE(dialog.IsIndicatorActive(), tick < 8);
        }
        // If the pictures were the same, the comparisons in the loop would pass whatever was
        // shown.
        QVERIFY(ImageOf(icons.blinkA) != ImageOf(icons.idle));
        QVERIFY(ImageOf(icons.blinkA) != ImageOf(icons.blinkB));
    }

    void RepeatDelayTickEndsTheDelay() {
        CMainDialog& dialog = fixture_->Start();
        // Puts the delay in force by hand and then calls the tick directly, so no real delay has
        // to pass.
        g_bRepeatDelayActive = 1;
        dialog.OnRepeatDelayTick();
        QCOMPARE(g_bRepeatDelayActive.load(), 0);
    }

    void InfoTextsFromAWorkerLandInTheirLabels() {
        CMainDialog& dialog = fixture_->Start();
        // The texts in the order entry, key, group, command, port data, window. All six differ, so
        // a text in the wrong label is noticed.
        InfoTexts texts{"Louder", "VolumeUp", "Media", "Volume Up", "0x1F", "TOP Window"};
        std::thread worker([&] { dialog.SetInfoTexts(texts, 0); });
        worker.join();
        InfoPanel& info = dialog.Info();
        // The texts travel from the worker to this thread's event loop, so the first label is
        // waited for. The other five are checked without waiting, which relies on all of them
        // being set in one step.
        QTRY_COMPARE(info.Label(InfoPanel::EntryName).Text(), QString("Louder"));
        QCOMPARE(info.Label(InfoPanel::KeyName).Text(), QString("VolumeUp"));
        QCOMPARE(info.Label(InfoPanel::GroupName).Text(), QString("Media"));
        QCOMPARE(info.Label(InfoPanel::Command).Text(), QString("Volume Up"));
        QCOMPARE(info.Label(InfoPanel::PortData).Text(), QString("0x1F"));
        QCOMPARE(info.Label(InfoPanel::Window).Text(), QString("TOP Window"));
        QCOMPARE(info.Label(InfoPanel::Window).TextColour(), QColor(0, 110, 0));
    }

    // Id 100 steps forward and 200 back; a selection of -1 means none. From 2 of 3 the next is 0,
    // and from 0 of 3 the previous is 2. From no selection both directions go to group 0, so
    // "previous" does not jump to the last one there. With a count of 0 the result stays -1.
    void HotKeySelectionTable_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("selection");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("next from the last wraps") << 100 << 2 << 3 << 0;
        QTest::newRow("next from none") << 100 << -1 << 3 << 0;
        QTest::newRow("next") << 100 << 0 << 3 << 1;
        QTest::newRow("previous from the first wraps") << 200 << 0 << 3 << 2;
        QTest::newRow("previous from none") << 200 << -1 << 3 << 0;
        QTest::newRow("previous") << 200 << 2 << 3 << 1;
        QTest::newRow("one group, next") << 100 << 0 << 1 << 0;
        QTest::newRow("one group, previous") << 200 << 0 << 1 << 0;
        QTest::newRow("no groups") << 100 << -1 << 0 << -1;
    }
    void HotKeySelectionTable() {
        QFETCH(int, id);
        QFETCH(int, selection);
        QFETCH(int, count);
        QFETCH(int, expected);
        QCOMPARE(SelectionAfterHotKey(id, selection, count), expected);
    }

    void HotKeysStepThroughTheGroupsWithoutShowingTheWindow() {
        g_strWorkDir = fixture_->folder.Path().string();
        // Starts on the last of three groups, so the first step wraps from 2 to 0 and the step
        // back wraps from 0 to 2.
        WriteInstallation({"Play"}, {"TV", "Radio", "Lights"}, 2);
        CMainDialog& dialog = fixture_->Start();
        QVERIFY(!dialog.isVisible());
        // Runs the callback the dialog handed over when it registered the hot-key, which tests the
        // registration along with the step.
        fixture_->hotKeys.callbacks[HOTKEY_NEXT_GROUP]();
        QCOMPARE(g_nActiveGroup.load(), 0);
        QCOMPARE(dialog.ActiveGroupCombo().currentIndex(), 0);
        fixture_->hotKeys.callbacks[HOTKEY_PREV_GROUP]();
        QCOMPARE(g_nActiveGroup.load(), 2);
        QCOMPARE(dialog.ActiveGroupCombo().currentText(), QString("Lights"));
        QVERIFY(!dialog.isVisible());
    }

    void HotKeysWithoutGroupsDoNothing() {
        CMainDialog& dialog = fixture_->Start();
        // Set after the start to a number no group has. Without groups the step yields -1, and
        // that must not be stored as the active group, so 3 has to survive both keys.
        g_nActiveGroup = 3;
        dialog.OnHotKey(HOTKEY_NEXT_GROUP);
        dialog.OnHotKey(HOTKEY_PREV_GROUP);
        QCOMPARE(g_nActiveGroup.load(), 3);
        QCOMPARE(dialog.ActiveGroupCombo().currentIndex(), -1);
    }

    void ChoosingAGroupMakesItActive() {
        g_strWorkDir = fixture_->folder.Path().string();
        WriteInstallation({"Play"}, {"TV", "Radio"}, 0);
        CMainDialog& dialog = fixture_->Start();
        // Emits the signal the combo box gives when the user picks an item, in place of opening
        // its list.
        emit dialog.ActiveGroupCombo().activated(1);
        QCOMPARE(g_nActiveGroup.load(), 1);
    }

    // The tray menu's items, "[x] " before the ticked ones.
    static QStringList TrayMenuItems(CMainDialog& dialog) {
        // This helper stands among the slots, but Qt Test runs only those that return void and
        // take no arguments, so it is not taken for a test.
        QStringList items;
        // A separator that is hidden is left out, as the user would not see it. Other items are
        // listed whether they are visible or not.
        for (QAction* action : dialog.Tray().Menu()->actions())
            if (!action->isSeparator() || action->isVisible())
                items << (action->isChecked() ? "[x] " : "") +
                             (action->isSeparator() ? "-" : action->text());
        return items;
    }

    void TrayMenuListsTheGroupsAndChoosesOne() {
        g_strWorkDir = fixture_->folder.Path().string();
        WriteInstallation({"Play"}, {"TV", "Radio & Music"}, 1);
        CMainDialog& dialog = fixture_->Start();
        // Qt reads a single & in a menu text as the mark of a shortcut letter, so the menu has to
        // double the one in the group's name to show it.
        QCOMPARE(TrayMenuItems(dialog), (QStringList{"Show Zorvane", "-", "TV",
                                                     "[x] Radio && Music", "-", "Exit Zorvane"}));
        // The index counts the menu's own actions, separators included: "Show Zorvane" is 0, the
        // separator 1 and the first group 2.
        dialog.Tray().Menu()->actions()[2]->trigger();  // TV
        QCOMPARE(g_nActiveGroup.load(), 0);
        QCOMPARE(dialog.ActiveGroupCombo().currentIndex(), 0);
        QCOMPARE(TrayMenuItems(dialog)[2], QString("[x] TV"));
        QCOMPARE(TrayMenuItems(dialog)[3], QString("Radio && Music"));
        // The hot-keys and the selector move the tick too.
        fixture_->hotKeys.callbacks[HOTKEY_NEXT_GROUP]();
        QCOMPARE(TrayMenuItems(dialog)[3], QString("[x] Radio && Music"));
        // The hot-key has just made group 1 active, so going back to 0 from the selector is a real
        // change that has to move the tick.
        dialog.ActiveGroupCombo().setCurrentIndex(0);
        QCOMPARE(TrayMenuItems(dialog)[2], QString("[x] TV"));
    }

    void TrayMenuWithoutGroupsHasShowAndExit() {
        CMainDialog& dialog = fixture_->Start();
        QCOMPARE(TrayMenuItems(dialog), (QStringList{"Show Zorvane", "-", "Exit Zorvane"}));
    }

    void EnterAndEscapeAreSwallowed() {
        CMainDialog& dialog = fixture_->Start();
        // A line edit emits returnPressed when Return or Enter reaches it, so a count of 0 means
        // that the keys were taken away before they got there.
        auto* edit = new QLineEdit(&dialog.PageAt(0));
        QSignalSpy returnPressed(edit, &QLineEdit::returnPressed);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(returnPressed.count(), 0);
        // An ordinary key does arrive, so the count of 0 above is not explained by keys failing to
        // reach the edit at all.
        QTest::keyClick(edit, Qt::Key_A);
        QCOMPARE(edit->text(), QString("a"));
        QVERIFY(!dialog.IsDestroyed());
    }

    void CtrlTabStepsThroughThePages() {
        CMainDialog& dialog = fixture_->Start();
        // The steps build on each other: each one starts from the page the row before has reached,
        // so the rows cannot be reordered. Going back is tested in both forms, Backtab and Tab
        // with Shift, because Qt usually reports Shift+Tab as Backtab. The last two rows show that
        // Tab alone or with Alt leaves the page as it is.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int page;
        } steps[] = {
            {Qt::Key_Tab, Qt::ControlModifier, CMainDialog::ParallelPortPage},
            {Qt::Key_Tab, Qt::ControlModifier, CMainDialog::KeysPage},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
             CMainDialog::ParallelPortPage},
            {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, CMainDialog::ConfigurePage},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, CMainDialog::InfoPage},
            {Qt::Key_Tab, Qt::ControlModifier, CMainDialog::ConfigurePage},  // wraps
            {Qt::Key_Tab, Qt::NoModifier, CMainDialog::ConfigurePage},
            {Qt::Key_Tab, Qt::AltModifier, CMainDialog::ConfigurePage},
        };
        for (const auto& step : steps) {
            // The key goes to the page shown at that moment, not to the dialog, so it has to be
            // caught on its way to a child.
            QTest::keyClick(&dialog.PageAt(g_nCurrentPage), step.key, step.modifiers);
            QCOMPARE(g_nCurrentPage.load(), step.page);
            QVERIFY(dialog.PageAt(step.page).isVisible() || !dialog.isVisible());
        }
        // The keystroke editor takes Ctrl+Tab as a key of a command.
        auto* editor = new CKeyComboEdit(&dialog.PageAt(CMainDialog::ConfigurePage));
        // The same keystroke that changed the page in the steps above has to leave it alone when
        // the editor receives it.
        QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(g_nCurrentPage.load(), int(CMainDialog::ConfigurePage));
    }

    void ButtonsTakeTheFocusAndShowIt() {
        CMainDialog& dialog = fixture_->Start();
        dialog.show();
        // A widget gets the keyboard focus only in the active window, so exposure alone would not
        // be enough for setFocus below.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* button = new ImageButton("keys_add", &dialog.PageAt(0));
        button->show();
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        // The close button of the title bar takes no focus at all, unlike the buttons on a page.
        QVERIFY(dialog.CloseButton().focusPolicy() == Qt::NoFocus);
        // Taken before the focus is set and compared with a second picture after it: the focus has
        // to be visible, whatever its look.
        QImage unfocused = button->grab().toImage();
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        QVERIFY(button->grab().toImage() != unfocused);
        // Space presses the button with the focus; Enter runs the page's Add, as everywhere on
        // a page.
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // Both keys are sent to the focused button, and only Space may press it, so the count is 1
        // and not 2.
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicked.count(), 1);
    }

    // "saved" tells whether both data files exist afterwards, "closed" whether the window is gone.
    // Only Cancel keeps the window; only Yes writes the files.
    void ClosePromptAnswers_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("closed");
        QTest::newRow("yes") << int(MessageAnswer::Yes) << true << true;
        QTest::newRow("no") << int(MessageAnswer::No) << false << true;
        QTest::newRow("cancel") << int(MessageAnswer::Cancel) << false << false;
    }
    void ClosePromptAnswers() {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        QFETCH(bool, closed);
        CMainDialog& dialog = fixture_->Start();
        QSignalSpy destroyed(&dialog, &CMainDialog::Destroyed);
        // The flag alone makes the window ask; no key or entry needs to have changed.
        g_bModified = 1;
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer(answer)});
        QTest::mouseClick(&dialog.CloseButton(), Qt::LeftButton);
        QCOMPARE(fixture_->hosts.messages.Texts(), std::vector<std::string>{kSaveQuestion});
        QCOMPARE(fixture_->hosts.messages.Icons(), std::vector<MessageIcon>{MessageIcon::Question});
        // The folder had no data files before, so their existence alone shows whether a save took
        // place.
        QCOMPARE(std::filesystem::exists(fixture_->File("Zorvane.bin")), saved);
        QCOMPARE(std::filesystem::exists(fixture_->File("Remote.dat")), saved);
        QCOMPARE(dialog.IsDestroyed(), closed);
        QCOMPARE(destroyed.count(), closed ? 1 : 0);
        // The hot-keys have to go on working after Cancel, so they are stopped only when the
        // window really closes.
        QCOMPARE(fixture_->hotKeys.stopped, closed);
    }

    void CloseWithoutChangesAsksNothing() {
        CMainDialog& dialog = fixture_->Start();
        dialog.OnCloseButton();
        QCOMPARE(fixture_->hosts.messages.Texts(), std::vector<std::string>{});
        QVERIFY(dialog.IsDestroyed());
        QVERIFY(!g_hCommPort || !g_bCaptureRunning);
    }

    void CloseMessageClosesTheDebugFileEvenWhenCancelled() {
        CMainDialog& dialog = fixture_->Start();
        std::string trace = fixture_->File("Zorvane_Debug.txt");
        QVERIFY(g_debugFile.Open(trace));
        g_bDebugMode = 1;
        g_debugFile.Write("before");
        g_bModified = 1;
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Cancel});
        // Goes through the window's close event, not through the close button. A cancelled close
        // makes close() return false, but the debug file has been closed by then.
        QVERIFY(!dialog.close());
        QVERIFY(!dialog.IsDestroyed());
        // Must leave no trace: the file holds only what was written before the close message.
        g_debugFile.Write("after");
        QCOMPARE(ReadFile(trace), std::string("before"));
        QCOMPARE(fixture_->hosts.messages.Texts(), std::vector<std::string>{kSaveQuestion});
    }

    void CloseButtonLeavesTheDebugFileOpenOnCancel() {
        CMainDialog& dialog = fixture_->Start();
        std::string trace = fixture_->File("Zorvane_Debug.txt");
        QVERIFY(g_debugFile.Open(trace));
        g_bDebugMode = 1;
        g_bModified = 1;
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Cancel});
        // The button asks its question before it touches the debug file, so after Cancel the write
        // below still reaches the file. This is the difference from the close message in the test
        // above.
        dialog.OnCloseButton();
        g_debugFile.Write("still open");
        g_debugFile.Close();
        QCOMPARE(ReadFile(trace), std::string("still open"));
    }

    // A group chosen with the hot-keys is the one shown at the next start, without a question;
    // the commands stay as they were.
    void TheActiveGroupAtExitIsTheNextStartsGroup() {
        g_strWorkDir = fixture_->folder.Path().string();
        WriteInstallation({"Play"}, {"TV", "Radio"}, 0);
        // The file as it was before the start, to compare its commands with after the exit.
        const std::string table = ReadFile(fixture_->File("Zorvane.bin"));
        CMainDialog& dialog = fixture_->Start();
        // Choosing a group does not count as an unsaved change. The new group has to be written at
        // exit although no question was asked.
        dialog.OnHotKey(HOTKEY_NEXT_GROUP);
        dialog.OnCloseButton();
        QVERIFY(dialog.IsDestroyed());
        QCOMPARE(fixture_->hosts.messages.Texts(), std::vector<std::string>{});
        const std::string saved = ReadFile(fixture_->File("Zorvane.bin"));
        // The file begins with the active group in four bytes, lowest byte first, so group 1 is 1,
        // 0, 0, 0. The length is given because the text would otherwise end at its first zero
        // byte.
        QCOMPARE(saved.substr(0, 4), std::string("\1\0\0\0", 4));
        // Everything behind those four bytes has to be the same as before.
        QCOMPARE(saved.substr(4), table.substr(4));
    }

    // Names from files written on Windows (Windows-1252 bytes) read as they were written, and
    // can be chosen, added to and deleted; a typed name Windows-1252 cannot hold is refused.
    void NamesFromWindowsFilesAreShownChosenAndKept() {
        g_strWorkDir = fixture_->folder.Path().string();
        // The literals are split because a hex escape takes in every hex digit that follows: the
        // "e" after \xDF and the "c" after \xFC would become part of the number. After \xE4 comes
        // an "r", which is no hex digit, so that name needs no split.
        WriteInstallation({"Lautst\xE4rke",
                           "Gr\xFC\xDF"
                           "e"},
                          {"K\xFC"
                           "che"},
                          0);
        CMainDialog& dialog = fixture_->Start();
        CConfigurePage& page = dialog.Configure();
        // Kept as a reference through the whole test, so adding and deleting entries must leave
        // this tree item in place and not build the group anew.
        QTreeWidgetItem& group = *page.RootItem().child(0);
        QCOMPARE(group.text(0), QString("Küche"));
        QCOMPARE(dialog.ActiveGroupCombo().itemText(0), QString("Küche"));
        QCOMPARE(page.KeySelector().itemText(0), QString("Lautstärke"));

        // Another entry for the group, by its name typed as it reads.
        page.GroupNameEdit().setText("Küche");
        page.EntryNameEdit().setText("Grüße");
        // Index 1 is the second key of the installation; the kind of command is chosen next, and
        // its path is filled in after that.
        page.KeySelector().setCurrentIndex(1);
        page.LaunchButton().click();
        page.PathEdit().setText("/usr/bin/true");
        QTest::mouseClick(&page.AddButton(), Qt::LeftButton);
        // Still one group: the name typed as Unicode was recognised as the one stored in
        // Windows-1252 bytes. Without that match a second group with the same look would appear.
        QCOMPARE(page.RootItem().childCount(), 1);
        QCOMPARE(group.childCount(), 2);
        // The table keeps the bytes of the file's encoding, for the group name and for the newly
        // typed entry name alike.
        QCOMPARE(g_commandTable[0][1].groupName, std::string("K\xFC"
                                                             "che"));
        QCOMPARE(g_commandTable[0][1].entryName, std::string("Gr\xFC\xDF"
                                                             "e"));

        // Chosen and deleted in the window.
        page.Tree().setCurrentItem(group.child(1));
        QCOMPARE(page.EntryInfoTexts().front(), QString("Grüße"));
        QTest::mouseClick(&page.DeleteButton(), Qt::LeftButton);
        QCOMPARE(group.childCount(), 1);
        // A deleted entry is told by this mark: the slot stays in the table and counts as free at
        // 0.
        QCOMPARE(g_commandTable[0][1].commandInUse, 0u);

        // A name Windows-1252 has no place for.
        fixture_->hosts.messages.Clear();
        // The messages were cleared just before, so the single one counted below belongs to this
        // name. The refusal has to come before the entry is stored, which leaves the group with
        // one child.
        page.EntryNameEdit().setText("Ω");
        QTest::mouseClick(&page.AddButton(), Qt::LeftButton);
        QCOMPARE(fixture_->hosts.messages.Texts().size(), size_t(1));
        QVERIFY(fixture_->hosts.messages.Texts()[0].find("Windows-1252") != std::string::npos);
        QCOMPARE(group.childCount(), 1);
    }

    // "Exit Zorvane" with unsaved changes asks as the close button does: Cancel keeps the
    // window, No leaves without saving.
    void ExitWithUnsavedChangesAsksTheCloseQuestion() {
        CMainDialog& dialog = fixture_->Start();
        g_bModified = 1;
        // One answer for each of the two exit requests below. After the first, only one question
        // may have been shown, and the No is still waiting for the second.
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Cancel, MessageAnswer::No});
        emit dialog.Tray().ExitRequested();
        QCOMPARE(fixture_->hosts.messages.Texts(), std::vector<std::string>{kSaveQuestion});
        QVERIFY(!dialog.IsDestroyed());
        emit dialog.Tray().ExitRequested();
        QVERIFY(dialog.IsDestroyed());
        // The tray icon has to go with the window, or it would stay behind with nothing to show.
        QVERIFY(!dialog.Tray().IsShown());
        QVERIFY(!std::filesystem::exists(fixture_->File("Zorvane.bin")));
    }

    // The two files change together: a command table that cannot be written leaves the key file
    // as it was too, and the window stays open with the changes.
    void SaveIntoAReadOnlyCommandTableWritesNeitherAndKeepsTheWindow() {
        g_strWorkDir = fixture_->folder.Path().string();
        WriteInstallation({"Play"}, {"TV"}, 0);
        // Taken before the start, to prove that the key file is unchanged byte for byte after the
        // failed save.
        const std::string keys = ReadFile(fixture_->File("Remote.dat"));
        std::filesystem::permissions(fixture_->File("Zorvane.bin"), std::filesystem::perms(0444));
        ReadOnlyRespectingStore store(fixture_->hosts.files);
        // Installed before Start, over the fixture's own store. Without it a run as root could
        // write the 0444 file and the save would succeed.
        UseFileStore(store);
        CMainDialog& dialog = fixture_->Start();
        LearnKeyMeanwhile("Stop");
        g_bModified = 1;
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Yes});
        dialog.OnCloseButton();
        // The second box has three parts: the file that failed, the reason from the store, and the
        // assurance that neither file was changed.
        QCOMPARE(fixture_->hosts.messages.Texts(),
                 (std::vector<std::string>{kSaveQuestion,
                                           "Unable to write Zorvane.bin file\nPermission denied\n"
                                           "Neither Zorvane.bin nor Remote.dat was changed."}));
        QCOMPARE(ReadFile(fixture_->File("Remote.dat")), keys);
        QVERIFY(!dialog.IsDestroyed());
        // The key from the file and the learned one are both still in memory, so the user can try
        // to save again.
        QCOMPARE(int(g_nKeyCount), 2);
    }

    void FileChangedBehindTheWindowIsReplacedOnlyWithConsent_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(MessageAnswer::Yes);
        QTest::newRow("no") << int(MessageAnswer::No);
    }
    // A key replaced behind the window while it learned one cannot be joined with its change:
    // the window asks, the user keeps the window's change, and the save asks again.
    void FileChangedBehindTheWindowIsReplacedOnlyWithConsent() {
        g_strWorkDir = fixture_->folder.Path().string();
        WriteInstallation({"Play"}, {"TV"}, 0);
        CMainDialog& dialog = fixture_->Start();
        LearnKeyMeanwhile("Stop");
        g_bModified = 1;
        // The file now on disk holds another key and no longer has "Play", while the window has
        // learned "Stop" in the meantime.
        std::string learnedMeanwhile =
            "REMOTE_BEGINS\r\nKEY_NAME Other\r\n560 1690 \r\nREMOTE_ENDS\r\n";
        fixture_->folder.Write("Remote.dat", learnedMeanwhile);
        std::string table = ReadFile(fixture_->File("Zorvane.bin"));
        QFETCH(int, answer);
        // The answers in the order of the boxes: No to the first keeps the window's own change,
        // Yes agrees to save, and the last one, from the row, decides whether the changed file is
        // replaced.
        fixture_->hosts.messages.ScriptAnswers(
            {MessageAnswer::No, MessageAnswer::Yes, MessageAnswer(answer)});
        dialog.OnCloseButton();
        std::vector<std::string> texts = fixture_->hosts.messages.Texts();
        // Checked first, because the lines below read the first three texts by index.
        QVERIFY(texts.size() >= 3);
        QVERIFY(texts[0].find("key \"Play\" was deleted there") != std::string::npos);
        QCOMPARE(texts[1], std::string(kSaveQuestion));
        QVERIFY(texts[2].find("Remote.dat") != std::string::npos);
        QVERIFY(texts[2].find("changed since it was read") != std::string::npos);
        bool replaced = MessageAnswer(answer) == MessageAnswer::Yes;
        // With No the file must hold exactly what was written behind the window; with Yes it must
        // differ.
        QCOMPARE(ReadFile(fixture_->File("Remote.dat")) == learnedMeanwhile, !replaced);
        QCOMPARE(dialog.IsDestroyed(), replaced);  // nothing saved: the window stays
        // The two files are saved as a pair, so refusing to replace the key file leaves the
        // command table untouched too.
        if (!replaced)
            QCOMPARE(ReadFile(fixture_->File("Zorvane.bin")), table);
    }

    void SessionEndSavesWithoutAsking() {
        CMainDialog& dialog = fixture_->Start();
        LearnKeyMeanwhile("Play");
        g_bModified = 1;
        // No answer is scripted: the end of a session must not wait for the user.
        dialog.EndSession();
        QCOMPARE(fixture_->hosts.messages.Texts(), std::vector<std::string>{});
        QVERIFY(ReadFile(fixture_->File("Remote.dat")).find("Play") != std::string::npos);
        QVERIFY(std::filesystem::exists(fixture_->File("Zorvane.bin")));
        QVERIFY(dialog.IsDestroyed());
    }

    void SessionEndKeepsChangesBesideAFileThatCouldNotBeRead() {
        // Content the key reader cannot accept. The window still starts, but it must not overwrite
        // a file it was unable to read.
        fixture_->folder.Write("Remote.dat", "not a key file\r\n");
        CMainDialog& dialog = fixture_->Start();
        LearnKeyMeanwhile("Play");
        g_bModified = 1;
        dialog.EndSession();
        QCOMPARE(ReadFile(fixture_->File("Remote.dat")), std::string("not a key file\r\n"));
        // The command table could have been written in place, yet it goes beside as well, so that
        // the two unsaved files stay a matching pair.
        QVERIFY(!std::filesystem::exists(fixture_->File("Zorvane.bin")));
        QVERIFY(ReadFile(fixture_->File("Remote.dat.unsaved")).find("Play") != std::string::npos);
        QVERIFY(std::filesystem::exists(fixture_->File("Zorvane.bin.unsaved")));
        QVERIFY(dialog.IsDestroyed());
    }

    // Every session end that cannot save keeps its own pair; the next start names them all.
    void SessionEndsKeepEveryEarlierPairOfUnsavedChanges() {
        fixture_->folder.Write("Remote.dat", "not a key file\r\n");
        // One file of a pair left by an earlier session end. Its text is compared again at the
        // end, to show that the next pair does not replace it.
        const std::string earlier = fixture_->folder.Write("Remote.dat.unsaved", "earlier\r\n");
        fixture_->folder.Write("Zorvane.bin.unsaved", std::string(8, '\0'));
        CMainDialog& dialog = fixture_->Start();
        const std::vector<std::string> atStart = fixture_->hosts.messages.Texts();
        // One box only, although the key file is unreadable and an earlier pair is lying there as
        // well.
        QCOMPARE(atStart.size(), size_t(1));
        QVERIFY(atStart[0].find("Remote.dat.unsaved\n    Zorvane.bin.unsaved") !=
                std::string::npos);
        QVERIFY(atStart[0].find("copy them over") != std::string::npos);
        LearnKeyMeanwhile("Play");
        g_bModified = 1;
        dialog.EndSession();
        QCOMPARE(ReadFile(earlier), std::string("earlier\r\n"));
        // The plain name is taken by the earlier pair, so this one gets the suffix -2 on both
        // files.
        QVERIFY(ReadFile(fixture_->File("Remote.dat.unsaved-2")).find("Play") != std::string::npos);
        QVERIFY(std::filesystem::exists(fixture_->File("Zorvane.bin.unsaved-2")));
        // True although the changes were kept: it tells that they did not reach the data files
        // themselves.
        QVERIFY(dialog.SaveFailed());
    }

    // SIGTERM while a box of a save is open: no lock is held across the box, so the session-end
    // save runs at once; the changes end up in the data files or beside them, and the window
    // goes. The save that showed the box writes nothing more once it is answered.
    void SessionEndWhileASaveShowsABox_data() {
        // "box" is a part of the message during which the session ends; it also selects how that
        // message is brought about. "savedInPlace" tells whether the changes end in Remote.dat or
        // in the .unsaved file beside it.
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("savedInPlace");
        QTest::newRow("consent question") << "Replace it with what Zorvane holds now?" << false;
        QTest::newRow("write failure") << "Unable to write Zorvane.bin file" << false;
        QTest::newRow("settings saved") << "Configurations Saved!" << true;
    }
    void SessionEndWhileASaveShowsABox() {
        QFETCH(QString, box);
        QFETCH(bool, savedInPlace);
        g_strWorkDir = fixture_->folder.Path().string();
        WriteInstallation({"Play"}, {"TV"}, 0);
        ReadOnlyRespectingStore store(fixture_->hosts.files);
        // A key file that cannot be read makes the save ask before it replaces the file.
        if (box.startsWith("Replace"))
            fixture_->folder.Write("Remote.dat", "not a key file\r\n");
        // A read-only command table makes the save fail. The store that respects the bits is put
        // in force for this row only.
        if (box.startsWith("Unable")) {
            std::filesystem::permissions(fixture_->File("Zorvane.bin"),
                                         std::filesystem::perms(0444));
            UseFileStore(store);
        }
        CMainDialog& dialog = fixture_->Start();
        LearnKeyMeanwhile("Stop");
        g_bModified = 1;
        bool ended = false;
        // Called with the text of each box while the box is still open, so EndSession runs inside
        // the save that is showing it. The flag is set before the call, so a later box with the
        // same text cannot end the session a second time.
        fixture_->hosts.messages.whenShown = [&](const std::string& text) {
            if (!ended && text.find(box.toStdString()) != std::string::npos) {
                ended = true;
                dialog.EndSession();
            }
        };
        // Set after the start, so they serve the boxes of the save: Yes to the question whether to
        // save, No to one that follows.
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Yes, MessageAnswer::No});
        // The settings box appears when saving from the settings page; the other two are reached
        // through the close button.
        if (box.startsWith("Configurations"))
            static_cast<CSettingsPage&>(dialog.PageAt(CMainDialog::SettingsPage))
                .ControlAt<QAbstractButton>(CSettingsPage::kSave)
                .click();
        else
            dialog.OnCloseButton();
        // Without this the test could pass although the box never appeared.
        QVERIFY(ended);
        QVERIFY(dialog.IsDestroyed());
        QCOMPARE(dialog.SaveFailed(), !savedInPlace);
        // In every row the learned key must be in one of the two places: whichever box was open,
        // nothing the user changed is lost.
        const std::string where = savedInPlace ? "Remote.dat" : "Remote.dat.unsaved";
        QVERIFY(ReadFile(fixture_->File(where)).find("Stop") != std::string::npos);
        QCOMPARE(std::filesystem::exists(fixture_->File("Zorvane.bin.unsaved")), !savedInPlace);
    }

    // SIGTERM may arrive while a start-up message waits for its answer, before the tray icon
    // and the data files exist: the window goes without saving anything.
    void SessionEndDuringStartUp_data() {
        QTest::addColumn<bool>("duringHotKeys");
        QTest::newRow("hot-key message") << true;
        QTest::newRow("port message") << false;
    }
    void SessionEndDuringStartUp() {
        QFETCH(bool, duringHotKeys);
        // Goes through the fixture's own pointer at the time of the call. The reference returned
        // by Start does not exist yet, because the hook runs while Start is still working.
        auto endSession = [this] { fixture_->dialog->EndSession(); };
        // Both hooks fire before the data files are loaded, one at the registration of the
        // hot-keys and the other at the opening of the port.
        if (duringHotKeys)
            fixture_->hotKeys.whenRegistering = endSession;
        else
            fixture_->receivers.whenOpening = endSession;
        // Start has to come back normally although the window was ended inside it, and the dialog
        // object must still answer IsDestroyed.
        CMainDialog& dialog = fixture_->Start();
        QVERIFY(dialog.IsDestroyed());
        // Nothing had been loaded at that point, so a save would have written empty tables;
        // neither file may appear.
        QVERIFY(!std::filesystem::exists(fixture_->File("Remote.dat")));
        QVERIFY(!std::filesystem::exists(fixture_->File("Zorvane.bin")));
    }

  private:
    // Made in init and dropped in cleanup, so it holds a fixture exactly while a test runs.
    std::unique_ptr<MainWindowFixture> fixture_;
};

// The tests create real widgets, which need a QApplication; this macro creates one before it runs
// them.
QTEST_MAIN(MainDialogTest)
#include "main_dialog_test.moc"
