// Typing through the RemoteDesktop portal on the real GNOME Shell 43 (headless, its own Wayland
// socket), with the real xdg-desktop-portal 1.16 and xdg-desktop-portal-gnome 43 on the private
// session bus ctest starts (a bus that starts nothing by itself) and a python3-dbusmock logind on
// a private system bus. The portal asks the user in a dialog of its own before a session starts;
// the test answers it as a person would, with keys of a Mutter remote-desktop session of its own
// (org.gnome.Mutter.RemoteDesktop), and GNOME Shell's Eval (offered in unsafe mode) tells which
// window has the focus.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/linux/portal/portal_keyboard_injector.h"
#include "platform/linux/session/backend_choice.h"
#include "platform/linux/session/session_facts.h"
#include "platform/linux/session/system_backends.h"
#include "support/eventually.h"
#include "support/qt_application.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"
#include "test_client.h"
#include "wayland_test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kBusMilliseconds = 5000;

// evdev codes of the keys the test presses in the consent dialog
constexpr unsigned kLeftShift = 42;
constexpr unsigned kLeftAlt = 56;
constexpr unsigned kSpace = 57;
constexpr unsigned kS = 31;
constexpr unsigned kEscape = 1;

bool OnBus(const QDBusConnection& bus, const char* name) {
    return bus.isConnected() && bus.interface()->isServiceRegistered(name).value();
}

// What GNOME Shell's Eval gives for a JavaScript expression (its value as JSON); nothing when the
// shell did not answer or the expression failed.
std::optional<std::string> ShellEval(const QString& script) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.gnome.Shell", "/org/gnome/Shell",
                                                       "org.gnome.Shell", "Eval");
    call << script;
    QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kBusMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2 ||
        !reply.arguments()[0].toBool())
        return std::nullopt;
    return reply.arguments()[1].toString().toStdString();
}

// "application id|title" of the window with the keyboard focus, "" when none has it.
std::string FocusedWindow() {
    return ShellEval(
               "(w => w ? w.get_wm_class() + '|' + w.get_title() : '')"
               "(global.display.focus_window)")
        .value_or("");
}

constexpr const char* kConsentDialog = "\"xdg-desktop-portal-gnome|Remote desktop\"";

// The test's own keyboard: a session of Mutter's remote-desktop interface, which the portal
// itself uses for the program's keys.
class MutterKeyboard {
  public:
    MutterKeyboard() {
        QDBusMessage create = QDBusMessage::createMethodCall(
            "org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
            "org.gnome.Mutter.RemoteDesktop", "CreateSession");
        QDBusMessage reply = Bus().call(create, QDBus::Block, kBusMilliseconds);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            session_ = reply.arguments()[0].value<QDBusObjectPath>().path();
        if (!session_.isEmpty())
            started_ = Call("Start", {});
    }
    ~MutterKeyboard() {
        if (started_)
            Call("Stop", {});
    }

    bool Started() const { return started_; }
    bool Key(unsigned code, bool pressed) { return Call("NotifyKeyboardKeycode", {code, pressed}); }
    bool Tap(unsigned code) { return Key(code, true) && Key(code, false); }

  private:
    static QDBusConnection Bus() { return QDBusConnection::sessionBus(); }
    bool Call(const QString& method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall("org.gnome.Mutter.RemoteDesktop", session_,
                                           "org.gnome.Mutter.RemoteDesktop.Session", method);
        call.setArguments(arguments);
        return Bus().call(call, QDBus::Block, kBusMilliseconds).type() ==
               QDBusMessage::ReplyMessage;
    }

    QString session_;
    bool started_ = false;
};

// GNOME Shell headless with the desktop portal, each process the test's own, in a folder of its
// own: runtime folder, system bus socket, the user's configuration and data folders, and the
// program's data folder (the working directory, where a restore token would be kept).
class RealGnome : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureQtApplication();
        const fs::path runtime = folder_.Path() / "runtime";
        fs::create_directories(runtime);
        chmod(runtime.c_str(), 0700);
        for (const char* name : {"config", "data", "cache", "state", "work"})
            fs::create_directories(folder_.Path() / name);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_.Path() / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_.Path() / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder_.Path() / "cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (folder_.Path() / "state").c_str(), 1);
        setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
        setenv("XDG_SESSION_TYPE", "wayland", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);  // no dconf service on this bus
        setenv("GTK_A11Y", "none", 1);             // nor an accessibility bus
        setenv("NO_AT_BRIDGE", "1", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("ZORVANE_BACKENDS");
        previous_ = fs::current_path();
        fs::current_path(folder_.Path() / "work");

        StartSystemBus();
        ASSERT_FALSE(HasFatalFailure());
        shell_ = std::make_unique<TestProcess>(std::vector<std::string>{
            GNOME_SHELL, "--headless", "--unsafe-mode", "--no-x11", "--virtual-monitor", "1024x768",
            "--wayland-display", kSocket});
        ASSERT_TRUE(Eventually(
            [] { return ShellEval("Main.layoutManager._startingUp") == "false"; }, 60s, 100ms))
            << "GNOME Shell did not start";
        // A session starts in the overview; a person at the desktop leaves it first.
        ShellEval("Main.overview.hide()");
        ASSERT_TRUE(
            Eventually([] { return ShellEval("Main.overview.visible") == "false"; }, 10s, 50ms));
        setenv("WAYLAND_DISPLAY", kSocket, 1);

        // The person's keyboard, there before the portal's dialog. The headless desktop has no
        // keyboard of its own, and the first key of the first one reaches no window (seen
        // here: a Space there leaves the dialog's switch off): a lone Shift goes first.
        person_ = std::make_unique<MutterKeyboard>();
        ASSERT_TRUE(person_->Started());
        ASSERT_TRUE(person_->Tap(kLeftShift));

        QDBusConnection session = QDBusConnection::sessionBus();
        portalGnome_ = std::make_unique<TestProcess>(std::vector<std::string>{PORTAL_GNOME});
        ASSERT_TRUE(Eventually(
            [&] { return OnBus(session, "org.freedesktop.impl.portal.desktop.gnome"); }, 30s, 50ms))
            << "xdg-desktop-portal-gnome did not start";
        portal_ = std::make_unique<TestProcess>(std::vector<std::string>{XDG_DESKTOP_PORTAL});
        ASSERT_TRUE(
            Eventually([&] { return OnBus(session, "org.freedesktop.portal.Desktop"); }, 30s, 50ms))
            << "xdg-desktop-portal did not start";
    }

    void TearDown() override {
        // The program's session first, then the portal before the desktop it talks to.
        backends_.reset();
        portal_.reset();
        portalGnome_.reset();
        person_.reset();
        shell_.reset();
        logind_.reset();
        systemBus_.reset();
        fs::current_path(previous_);
    }

    void StartSystemBus() {
        const fs::path socket = folder_.Path() / "system_bus_socket";
        const std::string address = "unix:path=" + socket.string();
        systemBus_ = std::make_unique<TestProcess>(std::vector<std::string>{
            "dbus-daemon", "--nofork", "--config-file=" SYSTEM_BUS_CONFIG, "--address=" + address});
        ASSERT_TRUE(Eventually([&] { return fs::exists(socket); }, 10s)) << "no system bus";
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
        logind_ = std::make_unique<TestProcess>(std::vector<std::string>{
            DEBIAN_PYTHON, "-m", "dbusmock", "--system", "--template", "logind"});
        QDBusConnection system =
            QDBusConnection::connectToBus(QString::fromStdString(address), "gnome-test-system");
        const bool answers =
            Eventually([&] { return OnBus(system, "org.freedesktop.login1"); }, 30s, 50ms);
        QDBusConnection::disconnectFromBus("gnome-test-system");
        ASSERT_TRUE(answers) << "the logind mock did not start";
    }

    // Starts typing as the programs do, with the backends the session's facts give.
    PortalKeyboardInjector* StartTyping() {
        const BackendChoice choice = ChooseBackends(ReadSessionFacts());
        EXPECT_EQ(choice.typing, TypingBackend::PortalRemoteDesktop) << choice.typingWhy.reason;
        EXPECT_EQ(choice.remoteDesktopVersion, 1u);
        backends_ = std::make_unique<SystemBackends>(choice);
        return dynamic_cast<PortalKeyboardInjector*>(backends_->Keyboard());
    }

    // The portal's consent dialog, shown with the keyboard focus, as the program's request
    // opens it.
    static bool ConsentDialogShown() {
        return Eventually([] { return FocusedWindow() == kConsentDialog; }, 20s, 50ms);
    }

    // Allows the typing in the dialog as a person would with the keyboard: the switch "Allow
    // remote interaction" on (its row has the focus when the dialog opens; Space toggles it),
    // then Share (Alt+S) until the program hears the answer. Share comes alive only once the
    // switch has finished its animation; before that Alt+S does nothing.
    bool Allow(PortalKeyboardInjector* injector) {
        if (!person_->Tap(kSpace))
            return false;
        Eventually(
            [&] {
                person_->Key(kLeftAlt, true);
                person_->Tap(kS);
                person_->Key(kLeftAlt, false);
                return injector->Running() || injector->Ended();
            },
            10s, 100ms);
        return injector->Running();
    }

    static constexpr const char* kSocket = "wayland-zorvane-gnome";
    HostFixture host_;
    TempFolder folder_;
    fs::path previous_;
    std::unique_ptr<TestProcess> systemBus_;
    std::unique_ptr<TestProcess> logind_;
    std::unique_ptr<TestProcess> shell_;
    std::unique_ptr<MutterKeyboard> person_;
    std::unique_ptr<TestProcess> portalGnome_;
    std::unique_ptr<TestProcess> portal_;
    std::unique_ptr<SystemBackends> backends_;
};

// The session's own choice on GNOME: Mutter offers no virtual keyboard to clients, the portal
// offers RemoteDesktop (version 1 in xdg-desktop-portal 1.16) with a keyboard. Nothing is typed
// before the user allowed it; after that Ctrl+S reaches a window in the order the program sends,
// until the user stops the sharing.
TEST_F(RealGnome, TypesCtrlSIntoAWindowWhileTheUserAllowsIt) {
    PortalKeyboardInjector* injector = StartTyping();
    ASSERT_NE(injector, nullptr);
    ASSERT_TRUE(ConsentDialogShown()) << FocusedWindow();
    EXPECT_FALSE(injector->Running());

    ASSERT_TRUE(Allow(injector));

    auto window = StartTestWindow("ZorvaneTarget", "Notes");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->WaitForLine("focus", 10s));
    KeyboardInjector* keyboard = backends_->Keyboard();
    for (bool release : {false, true})
        for (std::uint32_t code : {17u, 83u})
            keyboard->SendKeyEvent(code, release);
    EXPECT_EQ(window->KeyLines(4, 10s),
              (std::vector<std::string>{"press Control_L", "press s ctrl", "release Control_L",
                                        "release s"}));
    EXPECT_TRUE(host_.messages.Texts().empty());

    // The user stops the sharing with the top bar's button (what its click runs); the portal
    // closes the session, and the next key tells why nothing is typed, once.
    ASSERT_TRUE(ShellEval("Main.panel.statusArea.screenSharing._stopSharing()"));
    ASSERT_TRUE(Eventually([&] { return injector->Ended(); }, 10s));
    for (int entry = 0; entry < 2; ++entry)
        for (bool release : {false, true})
            keyboard->SendKeyEvent(17, release);
    EXPECT_EQ(host_.messages.Texts(),
              std::vector<std::string>{
                  "Keys cannot be typed in this session: the desktop ended the typing session"});
}

// Version 1 cannot keep the consent: the next start asks again and no token is kept. Cancel
// (here Escape) is a refusal that the first key tells the user about.
TEST_F(RealGnome, EveryStartAsksAgainAndCancellingRefuses) {
    PortalKeyboardInjector* injector = StartTyping();
    ASSERT_NE(injector, nullptr);
    ASSERT_TRUE(ConsentDialogShown()) << FocusedWindow();
    ASSERT_TRUE(Allow(injector));
    backends_.reset();
    EXPECT_FALSE(fs::exists("RemoteDesktop.token"));

    injector = StartTyping();
    ASSERT_NE(injector, nullptr);
    ASSERT_TRUE(ConsentDialogShown()) << FocusedWindow();
    ASSERT_TRUE(person_->Tap(kEscape));
    ASSERT_TRUE(Eventually([&] { return injector->Running() || injector->Ended(); }, 10s));
    ASSERT_TRUE(injector->Ended());
    backends_->Keyboard()->SendKeyEvent(17, false);
    backends_->Keyboard()->SendKeyEvent(17, true);
    EXPECT_EQ(host_.messages.Texts(),
              std::vector<std::string>{"Keys cannot be typed in this session: typing was not "
                                       "allowed on the desktop (the request was refused)"});
}

}  // namespace
