#include <QtTest>

#include "gui/main_window/group_hot_keys.h"
#include "gui/pages/info_page.h"
#include "main_window_fixture.h"
#include "platform/linux/session/backend_choice.h"
#include "platform/linux/session/group_hot_keys.h"
#include "portal_mock.h"

// The desktop program's group hot-keys through the portal mock's GlobalShortcuts: what the Info
// page says about the keys the desktop gave them.
class PortalHotKeysTest : public QObject {
    Q_OBJECT
  private slots:
    void TheInfoPageNamesTheKeysTheDesktopGave() {
        TempFolder logs;
        PortalMock mock(logs.Path(),
                        {{"registry_version", 1},
                         {"triggers", {{"next-group", "Super+N"}, {"previous-group", ""}}}});
        QVERIFY(mock.Started());
        BackendChoice choice;
        choice.hotKeys = HotKeyBackend::PortalGlobalShortcuts;
        std::unique_ptr<HotKeyRegistrar> hotKeys = MakeGroupHotKeys(choice);
        MainWindowFixture fixture;
        fixture.dialog = std::make_unique<CMainDialog>(hotKeys.get());
        fixture.dialog->OnInitDialog();
        auto& info = static_cast<CInfoPage&>(fixture.dialog->PageAt(CMainDialog::InfoPage));

        // Until the desktop answers, the keys asked for: the standard keymap gives Ctrl+Alt+F9
        // and F10 to switching consoles, so Shift is added.
        QCOMPARE(info.HotKeysText(),
                 QString("Next group: Ctrl+Alt+Shift+F9    Previous group: Ctrl+Alt+Shift+F10"));
        QCOMPARE(info.HotKeysNoteText(),
                 QString("Shift is added because Ctrl+Alt+F9 and Ctrl+Alt+F10 switch consoles "
                         "in this keyboard map"));
        QTRY_COMPARE(info.HotKeysText(),
                     QString("Next group: Super+N    Previous group: not assigned (see the "
                             "desktop's keyboard settings)"));
        QCOMPARE(info.HotKeysNoteText(), QString());  // the desktop's keys hold no Shift of ours
        mock.Control("ChangeTrigger", {"previous-group", "Shift+Super+N"});
        QTRY_COMPARE(info.HotKeysText(),
                     QString("Next group: Super+N    Previous group: Shift+Super+N"));

        // The connection was registered under the desktop entry's id before its first call.
        std::vector<nlohmann::json> calls = mock.Calls();
        QVERIFY(calls.size() >= 3);
        QCOMPARE(QString::fromStdString(calls[0]["method"]), QString("Register"));
        QCOMPARE(calls[0]["args"],
                 (nlohmann::json{"net.zorvane.Zorvane", nlohmann::json::object()}));
        for (const nlohmann::json& call : calls)
            QCOMPARE(call["sender"], calls[0]["sender"]);
        QCOMPARE(mock.Calls("Register").size(), 1u);
    }
};

QTEST_MAIN(PortalHotKeysTest)
#include "portal_hot_keys_test.moc"
