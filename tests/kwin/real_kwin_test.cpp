// The KWin window backend against the real KWin 5.27 (kwin_wayland --virtual: headless, software
// rendering) on the private session bus ctest starts: windows of independent Wayland clients
// found by class and by title, listed, and activated so that the keyboard enters them, with no
// script of ours left loaded in KWin afterwards; an X11-only window through KWin's Xwayland too,
// typed into by the backend the session's choice gives.

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <mutex>

#include "platform/linux/kwin/kwin_front_window_watch.h"
#include "platform/linux/kwin/kwin_window_finder.h"
#include "platform/linux/session/backend_choice.h"
#include "platform/linux/session/session_facts.h"
#include "platform/linux/session/system_backends.h"
#include "real_kwin.h"

namespace {

using namespace std::chrono_literals;

bool ScriptLoaded(const QString& plugin) {
    QDBusMessage ask = QDBusMessage::createMethodCall("org.kde.KWin", "/Scripting",
                                                      "org.kde.kwin.Scripting", "isScriptLoaded");
    ask << plugin;
    QDBusMessage reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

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

// KWin's own activations reach the front-window watch through its script: a Wayland window by
// its app id and title, an X11 one with its class in lower case, which the group's class still
// names; the script is unloaded with the watch.
TEST_F(RealKWin, FollowsTheWindowInFront) {
    auto target = Window("ZorvaneTarget", "Notes");
    auto other = Window("ZorvaneOther", "Other");
    auto xWindow = XWindow("ZorvaneX11", "Legacy");
    std::mutex mutex;
    std::vector<FrontWindow> reports;
    auto watch = KWinFrontWindowWatch::Start([&](const FrontWindow& window) {
        std::lock_guard lock(mutex);
        reports.push_back(window);
    });
    ASSERT_TRUE(watch);
    auto reported = [&](const GroupWindow& named) {
        return Eventually(
            [&] {
                std::lock_guard lock(mutex);
                return !reports.empty() && WindowFits(named, reports.back());
            },
            5s, 20ms);
    };
    KWinWindowFinder finder;
    for (const auto& [windowClass, title] :
         {std::pair<std::string, std::string>{"ZorvaneTarget", "Notes"},
          {"ZorvaneOther", "Other"},
          {"ZorvaneX11", "Legacy"},
          {"ZorvaneTarget", "Notes"}}) {
        ASSERT_TRUE(finder.ActivateWindow(finder.FindTopWindow(&windowClass, nullptr)));
        EXPECT_TRUE(reported({windowClass, title})) << windowClass << " in front";
        std::lock_guard lock(mutex);
        EXPECT_EQ(reports.back().classInLowerCase, windowClass == "ZorvaneX11");
        EXPECT_FALSE(WindowFits({windowClass, title + " and more"}, reports.back()));
    }
    watch.reset();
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
