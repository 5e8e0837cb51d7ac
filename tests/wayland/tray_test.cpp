// The tray icon on Qt's Wayland platform, where it is a StatusNotifierItem on the session bus:
// with a tray host (a stand-in StatusNotifierWatcher on a private bus) the item registers and
// minimising hides the window; once the host is gone the window stays shown on minimise, since
// it could not come back. Runs under scripts/with-sway and dbus-run-session.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>
#include <memory>
#include <optional>

#include "gui/main_window/tray_icon.h"
#include "main_window_fixture.h"
#include "settings/settings_in_force.h"
#include "test_client.h"

namespace {

// A D-Bus call made by dbus-send while this process keeps answering its own objects.
QString DBusSend(const QStringList& arguments) {
    QProcess process;
    process.start("dbus-send", QStringList{"--session", "--print-reply"} + arguments);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 5000))
        return "";
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString ItemProperty(const QString& service, const QString& name) {
    return DBusSend({"--dest=" + service, "/StatusNotifierItem",
                     "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierItem",
                     "string:" + name});
}

// The item's bus name as the tray host was told it; "" when it did not register in 5 s.
QString WaitForRegistration(TestProcess& watcher) {
    for (int tries = 0; tries < 100; ++tries) {
        QCoreApplication::processEvents();
        if (std::optional<std::string> line =
                watcher.WaitForLine("registered ", std::chrono::milliseconds(50)))
            return QString::fromStdString(line->substr(std::string("registered ").size()));
    }
    return "";
}

}  // namespace

class TrayTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        fixture_ = std::make_unique<MainWindowFixture>();
        g_settingsPage.m_chkMinimizeToTray = true;
    }
    void cleanup() { fixture_.reset(); }

    // Runs first: the tray host must be there before the program first asks for a tray.
    void WithATrayHostTheItemRegistersAndMinimiseHides() {
        TestProcess watcher({FAKE_STATUS_NOTIFIER_WATCHER});
        QVERIFY(watcher.WaitForLine("ready"));
        CMainDialog& dialog = fixture_->Start();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QString service = WaitForRegistration(watcher);
        QVERIFY2(!service.isEmpty(), "the tray icon did not register with the tray host");
        QVERIFY(ItemProperty(service, "Status").contains("\"Active\""));
        QVERIFY(ItemProperty(service, "ToolTip").contains("\"Zorvane\""));
        QVERIFY(ItemProperty(service, "Menu").contains("\"/MenuBar\""));
        QString menu =
            DBusSend({"--dest=" + service, "/MenuBar", "com.canonical.dbusmenu.GetLayout",
                      "int32:0", "int32:-1", "array:string:"});
        QVERIFY2(menu.contains("\"Show Zorvane\"") && menu.contains("\"Exit Zorvane\""),
                 qPrintable(menu));
        QVERIFY(TrayIcon::TrayAvailable());

        dialog.Minimise();
        QTRY_VERIFY(dialog.isHidden());
        // A click on the icon: the host activates the item.
        DBusSend({"--dest=" + service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate",
                  "int32:0", "int32:0"});
        QTRY_VERIFY(dialog.isVisible());
        QVERIFY(!dialog.isMinimized());
    }

    // Also run on its own, in a process that never saw a tray host.
    void WithoutATrayHostMinimiseLeavesTheWindowShown() {
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            "org.kde.StatusNotifierWatcher"));
        CMainDialog& dialog = fixture_->Start();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!TrayIcon::TrayAvailable());
        dialog.Minimise();
        QVERIFY(dialog.isMinimized());
        QCoreApplication::processEvents();
        QVERIFY(dialog.isVisible());
    }

  private:
    std::unique_ptr<MainWindowFixture> fixture_;
};

QTEST_MAIN(TrayTest)
#include "tray_test.moc"
