// The desktop portals as Plasma 5.27 has them: the real xdg-desktop-portal 1.16 with
// xdg-desktop-portal-kde 5.27, a Wayland client of the real KWin 5.27 (started headless), on the
// private session bus ctest starts. The program's portal typing types Ctrl+S into a window, and
// the desktop program's group hot-keys, bound through the KDE portal, move the active group when
// their keys are pressed through KWin, also after the program starts again.
//
// The KDE portal asks nobody here: a program that is not sandboxed gets the RemoteDesktop
// portal's notification instead of its dialog, and its GlobalShortcuts has no dialog (its
// BindShortcuts opens the desktop's shortcut settings).

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include "platform/linux/portal/portal_keyboard_injector.h"
#include "platform/linux/session/backend_choice.h"
#include "platform/linux/session/session_facts.h"
#include "platform/linux/session/system_backends.h"
#include "real_kwin.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kKdePortalName[] = "org.freedesktop.impl.portal.desktop.kde";
constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr char kProgramName[] = "net.zorvane.Zorvane";
// The kglobalaccel component the KDE portal files the program's shortcuts under: the token of
// the program's session (a program that is not sandboxed has no application id in 1.16).
constexpr char kComponent[] = "/component/zorvane_group_hot_keys";

QDBusConnectionInterface* Bus() {
    return QDBusConnection::sessionBus().interface();
}

bool Owned(const char* name) {
    return Bus()->isServiceRegistered(name).value();
}

QDBusMessage Call(const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

// The desktop program's active group, asked over its own D-Bus interface; -1 when it does not
// answer.
int ActiveGroup() {
    QDBusMessage reply =
        Call(kProgramName, "/net/zorvane/Zorvane", "net.zorvane.Zorvane", "ActiveGroup");
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toInt() : -1;
}

QVariant AskComponent(const QString& method) {
    return Call("org.kde.kglobalaccel", kComponent, "org.kde.kglobalaccel.Component", method)
        .arguments()
        .value(0);
}

// Whether kglobalaccel holds the program's two shortcuts, and they are live (a program of the
// component is running).
bool ShortcutsBound() {
    QStringList names = AskComponent("shortcutNames").toStringList();
    names.sort();
    return names == QStringList{"next-group", "previous-group"} &&
           AskComponent("isActive").toBool();
}

// Starts a program with some variables of the environment set for it alone.
std::unique_ptr<TestProcess> StartWith(const std::vector<std::pair<const char*, std::string>>& env,
                                       std::vector<std::string> arguments) {
    std::vector<std::pair<const char*, std::optional<std::string>>> before;
    for (const auto& [name, value] : env) {
        const char* old = std::getenv(name);
        before.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    auto process = std::make_unique<TestProcess>(std::move(arguments));
    for (const auto& [name, value] : before)
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    return process;
}

// The two portals, started here in the order the bus would not: the KDE backend first, as a
// Wayland client of KWin (D-Bus activation would start it without the compositor's socket), then
// xdg-desktop-portal, which finds it through a portals folder holding kde.portal alone.
class RealKdePortal : public RealKWin {
  protected:
    void SetUp() override {
        RealKWin::SetUp();
        if (HasFatalFailure())
            return;
        setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
        const fs::path portals = folder_.Path() / "portals";
        fs::create_directories(portals);
        fs::copy_file(KDE_PORTAL_FILE, portals / "kde.portal");
        kdePortal_ = StartWith({{"QT_QPA_PLATFORM", "wayland"}}, {XDG_DESKTOP_PORTAL_KDE});
        ASSERT_TRUE(Eventually([] { return Owned(kKdePortalName); }, 20s, 50ms))
            << "the KDE portal did not start";
        portal_ = StartWith({{"XDG_DESKTOP_PORTAL_DIR", portals.string()}}, {XDG_DESKTOP_PORTAL});
        ASSERT_TRUE(Eventually([] { return Owned(kPortalName); }, 20s, 50ms))
            << "xdg-desktop-portal did not start";
    }

    void TearDown() override {
        program_.reset();
        portal_.reset();
        kdePortal_.reset();
        RealKWin::TearDown();
    }

    // The desktop program on a copy of the demo installation, its group hot-keys through the
    // portal; up once it answers on the bus, in the first group.
    void StartProgram() {
        const fs::path data = folder_.Path() / "data";
        if (!fs::exists(data))
            fs::copy(ZORVANE_DEMO, data, fs::copy_options::recursive);
        program_ = StartWith(
            {{"ZORVANE_BACKENDS", "typing=portal-remote-desktop,hotkeys=portal-global-shortcuts"}},
            {ZORVANE_PROGRAM, "--data-dir", data.string(), "--dry-run"});
        ASSERT_TRUE(Eventually([] { return ActiveGroup() >= 0; }, 20s, 50ms))
            << "the program did not come up";
        ASSERT_EQ(ActiveGroup(), 0);
    }

    void StopProgram() {
        program_.reset();
        ASSERT_TRUE(Eventually([] { return !Owned(kProgramName); }, 5s, 20ms));
    }

    std::unique_ptr<TestProcess> kdePortal_;
    std::unique_ptr<TestProcess> portal_;
    std::unique_ptr<TestProcess> program_;
};

// The typing backend the session's choice gives, once the desktop allowed it.
class Typing {
  public:
    Typing() : backends_(ChooseBackends(ReadSessionFacts())) {
        keyboard_ = dynamic_cast<PortalKeyboardInjector*>(backends_.Keyboard());
    }
    bool Ready() {
        return keyboard_ &&
               Eventually([&] { return keyboard_->Running() || keyboard_->Ended(); }, 15s, 20ms) &&
               keyboard_->Running();
    }
    // Presses the keys in order, then releases them in the same order.
    void Press(const std::vector<std::uint32_t>& virtualKeys) {
        for (bool release : {false, true})
            for (std::uint32_t code : virtualKeys)
                keyboard_->SendKeyEvent(code, release);
    }

  private:
    SystemBackends backends_;
    PortalKeyboardInjector* keyboard_ = nullptr;
};

TEST_F(RealKdePortal, TypesCtrlSIntoTheWindowWithTheKeyboard) {
    const BackendChoice choice = ChooseBackends(ReadSessionFacts());
    EXPECT_EQ(choice.typing, TypingBackend::PortalRemoteDesktop) << choice.typingWhy.reason;
    EXPECT_EQ(choice.hotKeys, HotKeyBackend::PortalGlobalShortcuts) << choice.hotKeysWhy.reason;
    EXPECT_EQ(choice.remoteDesktopVersion, 1u);

    // The keyboard enters the new window: the client says "focus" (before or after "ready").
    TestProcess window({TestClientPath(), "--app-id", "ZorvaneTarget", "--title", "Notes"});
    ASSERT_TRUE(window.WaitForLine("focus", 10s));
    Typing typing;
    ASSERT_TRUE(typing.Ready()) << "the KDE portal did not start the typing session";
    typing.Press({17, 83});  // Control, S
    EXPECT_EQ(window.KeyLines(4), (std::vector<std::string>{"press Control_L", "press s ctrl",
                                                            "release Control_L", "release s"}));
}

// KWin's keymap gives Ctrl+Alt+F9 / F10 to switching consoles (the key arrives as
// XF86Switch_VT_9 and no shortcut fires), so the program asks for Ctrl+Alt+Shift+F9 / F10.
TEST_F(RealKdePortal, GroupHotKeysBoundThroughThePortalMoveTheActiveGroup) {
    constexpr std::uint32_t kShift = 16, kControl = 17, kAlt = 18, kF9 = 120, kF10 = 121;
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(Eventually(ShortcutsBound, 10s, 50ms))
        << "the KDE portal bound no shortcuts of the program in kglobalaccel";

    Typing typing;
    ASSERT_TRUE(typing.Ready());
    typing.Press({kControl, kAlt, kShift, kF9});
    EXPECT_TRUE(Eventually([] { return ActiveGroup() == 1; }, 5s, 20ms)) << ActiveGroup();
    typing.Press({kControl, kAlt, kShift, kF10});
    EXPECT_TRUE(Eventually([] { return ActiveGroup() == 0; }, 5s, 20ms)) << ActiveGroup();

    // Started again, the program finds its shortcuts with their keys.
    ASSERT_NO_FATAL_FAILURE(StopProgram());
    ASSERT_TRUE(Eventually([] { return !AskComponent("isActive").toBool(); }, 10s, 50ms))
        << "the program's shortcuts stayed live after it ended";
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(Eventually(ShortcutsBound, 10s, 50ms));
    typing.Press({kControl, kAlt, kShift, kF9});
    EXPECT_TRUE(Eventually([] { return ActiveGroup() == 1; }, 5s, 20ms)) << ActiveGroup();
    // kglobalaccel's own way in, on the component the KDE portal registered.
    Call("org.kde.kglobalaccel", kComponent, "org.kde.kglobalaccel.Component", "invokeShortcut",
         {QString("previous-group"), QString("default")});
    EXPECT_TRUE(Eventually([] { return ActiveGroup() == 0; }, 5s, 20ms)) << ActiveGroup();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
