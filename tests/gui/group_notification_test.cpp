// Groups chosen from the remote: the window follows the active group, and while it is hidden a
// desktop notification says which group is active, each one replacing the one before.

#include <QTest>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "capture/program_reset.h"
#include "commands/command_additions.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "core/data_file_io.h"
#include "core/library_lock.h"
#include "gui/main_window/info_panel.h"
#include "gui/widgets/image_combo_box.h"
#include "gui/widgets/transparent_label.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "main_window_fixture.h"
#include "recognition/recognition_worker.h"
#include "support/notification_stand_in.h"

namespace {

// Remote.dat with the key Play; Zorvane.bin with Media, whose Play selects Slides, and Slides,
// whose Play selects the next group; Zorvane.extra beside them.
void WriteInstallation() {
    {
        std::unique_lock lock(g_libraryLock);
        std::vector<std::uint32_t> durations = {560, 1690, 560};
        AppendKey("Play", durations);
        const struct {
            const char* group;
            const char* entry;
            GroupAction action;
        } entries[] = {{"Media", "ToSlides", {GroupAction::Kind::Named, "Slides"}},
                       {"Slides", "Onwards", {GroupAction::Kind::Next, {}}}};
        for (int g = 0; g < 2; ++g) {
            CommandEntry entry;
            entry.groupName = entries[g].group;
            entry.entryName = entries[g].entry;
            entry.keyName = "Play";
            entry.commandInUse = 1;
            entry.groupAction = entries[g].action;
            StoreEntry(g, 0, entry);
        }
    }
    QVERIFY(WriteKeyFile(DataFilePath("Remote.dat")));
    QVERIFY(WriteCommandTableFile(DataFilePath("Zorvane.bin")));
    ResetProgramState();
}

// A press of Play, as the recognition thread runs it.
void PressPlay() {
    std::thread worker([] {
        EntryToRun run;
        {
            std::shared_lock lock(g_libraryLock);
            run = EntryOfKey(0);
        }
        RunEntry(run);
    });
    worker.join();
}

}  // namespace

class GroupNotificationTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { fixture_ = std::make_unique<MainWindowFixture>(); }
    void cleanup() { fixture_.reset(); }

    void APressMovesTheActiveGroupAndTellsItWhileHidden() {
        NotificationStandIn service;
        QVERIFY(service.Start());
        g_strWorkDir = fixture_->folder.Path().string();
        WriteInstallation();
        CMainDialog& dialog = fixture_->Start();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.ActiveGroupCombo().currentIndex(), 0);

        PressPlay();
        QTRY_COMPARE(dialog.ActiveGroupCombo().currentIndex(), 1);
        QCOMPARE(g_nActiveGroup.load(), 1);
        InfoPanel& info = dialog.Info();
        QTRY_COMPARE(info.Label(InfoPanel::GroupName).Text(), QString("Slides"));
        QCOMPARE(info.Label(InfoPanel::EntryName).Text(), QString("ToSlides"));
        QCOMPARE(info.Label(InfoPanel::Command).Text(), QString("Select group \"Slides\""));
        QTRY_VERIFY_WITH_TIMEOUT(service.Notified("Group: Slides"), 10000);

        PressPlay();  // the next group after the last: round to the first
        QTRY_COMPARE(dialog.ActiveGroupCombo().currentIndex(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(service.Notified("Group: Media"), 10000);
        // The second takes the first one's place: its replaces_id is the id the first got.
        const QStringList calls = service.Log().split('\n').filter("Notify");
        QCOMPARE(calls.size(), 2);
        QVERIFY2(calls[0].contains("Notify \"Zorvane\" 0 "), qPrintable(calls[0]));
        QVERIFY2(calls[1].contains("Notify \"Zorvane\" 1 "), qPrintable(calls[1]));

        dialog.show();  // in sight: the window itself shows the group
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        PressPlay();
        QTRY_COMPARE(dialog.ActiveGroupCombo().currentIndex(), 1);
        QTest::qWait(200);  // a notification would be on its way by now
        QCOMPARE(service.Log().split('\n').filter("Notify").size(), 2);
    }

  private:
    std::unique_ptr<MainWindowFixture> fixture_;
};

QTEST_MAIN(GroupNotificationTest)
#include "group_notification_test.moc"
