// The KWin window backend against the real KWin 5.27 (kwin_wayland --virtual: headless, software
// rendering) on the private session bus ctest starts: windows of independent Wayland clients
// found by class and by title, listed, and activated so that the keyboard enters them, with no
// script of ours left loaded in KWin afterwards; an X11-only window through KWin's Xwayland too,
// typed into by the backend the session's choice gives.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/linux/kwin/kwin_presence.h"
#include "platform/linux/kwin/kwin_window_finder.h"
#include "platform/linux/session/backend_choice.h"
#include "platform/linux/session/session_facts.h"
#include "platform/linux/session/system_backends.h"
#include "support/eventually.h"
#include "support/temp_folder.h"
#include "test_client.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool ScriptLoaded(const QString& plugin) {
    QDBusMessage ask = QDBusMessage::createMethodCall("org.kde.KWin", "/Scripting",
                                                      "org.kde.kwin.Scripting", "isScriptLoaded");
    ask << plugin;
    QDBusMessage reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

// KWin on a Wayland socket of its own. Debian gives kwin_wayland a file capability, which a
// container may refuse to honour at exec; a copy of the program has none and runs the same.
class RealKWin : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path runtime = folder_.Path() / "runtime";
        fs::create_directories(runtime);
        chmod(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("WAYLAND_DISPLAY", kSocket, 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("DISPLAY");
        const fs::path kwin = folder_.Path() / "kwin_wayland";
        fs::copy_file(KWIN_WAYLAND, kwin);
        const std::set<std::string> xDisplaysBefore = XDisplays();
        kwin_ = std::make_unique<TestProcess>(
            std::vector<std::string>{kwin.string(), "--virtual", "--no-lockscreen", "--width",
                                     "1024", "--height", "768", "--socket", kSocket, "--xwayland"});
        ASSERT_TRUE(Eventually([] { return KWinOnSessionBus(); }, 30s, 50ms))
            << "KWin did not start";
        ASSERT_TRUE(Eventually([&] { return fs::exists(runtime / kSocket); }, 10s));
        // Its Xwayland takes the first free X display.
        ASSERT_TRUE(Eventually(
            [&] {
                for (const std::string& display : XDisplays())
                    if (!xDisplaysBefore.contains(display))
                        xDisplay_ = ":" + display.substr(1);
                return !xDisplay_.empty();
            },
            10s));
    }

    static std::set<std::string> XDisplays() {
        std::set<std::string> displays;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator("/tmp/.X11-unix", error))
            displays.insert(entry.path().filename().string());
        return displays;
    }

    // An X11-only window, shown through KWin's Xwayland.
    std::unique_ptr<TestProcess> XWindow(const std::string& windowClass, const std::string& title) {
        setenv("DISPLAY", xDisplay_.c_str(), 1);
        auto client = std::make_unique<TestProcess>(std::vector<std::string>{
            X11_TEST_CLIENT, "window", "--class", windowClass, "--title", title});
        unsetenv("DISPLAY");
        EXPECT_TRUE(client->WaitForLine("ready", 10s)) << windowClass;
        return client;
    }

    std::unique_ptr<TestProcess> Window(const std::string& appId, const std::string& title) {
        auto client = std::make_unique<TestProcess>(
            std::vector<std::string>{TestClientPath(), "--app-id", appId, "--title", title});
        EXPECT_TRUE(client->WaitForLine("ready", 10s)) << appId;
        return client;
    }

    static constexpr const char* kSocket = "wayland-zorvane-test";
    TempFolder folder_;
    std::unique_ptr<TestProcess> kwin_;
    std::string xDisplay_;
};

TEST_F(RealKWin, FindsListsAndActivatesWindowsAndLeavesNoScript) {
    auto target = Window("ZorvaneTarget", "Notes");
    auto other = Window("ZorvaneOther", "Other");
    KWinWindowFinder finder;

    const std::string targetClass = "ZorvaneTarget", otherTitle = "Other", absent = "Absent";
    const WindowId byClass = finder.FindTopWindow(&targetClass, nullptr);
    const WindowId byTitle = finder.FindTopWindow(nullptr, &otherTitle);
    ASSERT_NE(byClass, 0u);
    ASSERT_NE(byTitle, 0u);
    EXPECT_NE(byClass, byTitle);
    EXPECT_EQ(finder.FindTopWindow(&absent, nullptr), 0u);
    std::optional<std::vector<ListedWindow>> listed = finder.ListWindows();
    ASSERT_TRUE(listed);
    auto has = [&](const std::string& cls, const std::string& title) {
        for (const ListedWindow& window : *listed)
            if (window.windowClass == cls && window.title == title)
                return true;
        return false;
    };
    EXPECT_TRUE(has("ZorvaneTarget", "Notes"));
    EXPECT_TRUE(has("ZorvaneOther", "Other"));

    // The keyboard enters the window activated: the client says so itself.
    ASSERT_TRUE(finder.ActivateWindow(byClass));
    EXPECT_TRUE(target->WaitForLine("focus", 5s));
    ASSERT_TRUE(finder.ActivateWindow(byTitle));
    EXPECT_TRUE(other->WaitForLine("focus", 5s));
    ASSERT_TRUE(finder.ActivateWindow(byClass));
    EXPECT_TRUE(target->WaitForLine("focus", 5s));

    // An X11-only window through Xwayland, found by the class part of WM_CLASS as the program
    // sets it (KWin keeps it in lower case) and activated.
    auto xWindow = XWindow("ZorvaneX11", "Legacy");
    const std::string xClass = "ZorvaneX11";
    const WindowId x11 = finder.FindTopWindow(&xClass, nullptr);
    ASSERT_NE(x11, 0u);
    ASSERT_TRUE(finder.ActivateWindow(x11));
    EXPECT_TRUE(xWindow->WaitForLine("focus", 5s));

    // Typing as the session's choice has it: KWin offers no virtual keyboard, so XTest through
    // Xwayland, which reaches X programs such as this one; the windows through KWin's scripts.
    setenv("DISPLAY", xDisplay_.c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    const BackendChoice choice = ChooseBackends(ReadSessionFacts());
    EXPECT_EQ(choice.typing, TypingBackend::X11XTest) << choice.typingWhy.reason;
    EXPECT_EQ(choice.windows, WindowBackend::KWinScript) << choice.windowsWhy.reason;
    {
        SystemBackends backends(choice);
        KeyboardInjector* keyboard = backends.Keyboard();
        ASSERT_NE(keyboard, nullptr);
        keyboard->Prepare();
        for (bool release : {false, true})
            for (std::uint32_t code : {17u, 83u})
                keyboard->SendKeyEvent(code, release);
        EXPECT_EQ(xWindow->KeyLines(4),
                  (std::vector<std::string>{"press Control_L", "press s", "release Control_L",
                                            "release s"}));
    }
    unsetenv("DISPLAY");

    for (int serial = 0; serial < 64; ++serial) {
        const QString plugin = QString("zorvane-%1-%2").arg(getpid()).arg(serial);
        EXPECT_FALSE(ScriptLoaded(plugin)) << plugin.toStdString() << " left loaded";
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
