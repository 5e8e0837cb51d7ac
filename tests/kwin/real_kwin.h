#pragma once

// The real KWin 5.27 (kwin_wayland --virtual: headless, software rendering) on a Wayland socket
// of its own, with Xwayland, on the private session bus ctest starts (dbus-run-session). Its
// configuration (kwinrc, kglobalshortcutsrc) goes to a folder of the test's own.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "platform/linux/kwin/kwin_presence.h"
#include "support/eventually.h"
#include "support/temp_folder.h"
#include "test_client.h"

// Debian gives kwin_wayland a file capability, which a container may refuse to honour at exec;
// a copy of the program has none and runs the same.
class RealKWin : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        using namespace std::chrono_literals;
        const fs::path runtime = folder_.Path() / "runtime";
        fs::create_directories(runtime);
        chmod(runtime.c_str(), 0700);
        fs::create_directories(folder_.Path() / "config");
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_.Path() / "config").c_str(), 1);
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

    // Services the bus started on the way (the desktop portal, when a test reads the session's
    // facts, and what the portal started in turn): the bus's children, ended by their process
    // ids while the bus is still there to name them.
    void TearDown() override {
        for (const char* name :
             {"org.freedesktop.portal.Desktop", "org.freedesktop.impl.portal.desktop.kde",
              "org.freedesktop.impl.portal.desktop.gtk",
              "org.freedesktop.impl.portal.desktop.gnome", "org.freedesktop.portal.Documents",
              "org.freedesktop.impl.portal.PermissionStore"})
            EndActivated(name);
    }

    static void EndActivated(const char* name) {
        QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(name);
        if (!pid.isValid())
            return;
        kill(pid.value(), SIGTERM);
        EXPECT_TRUE(Eventually([&] { return Ended(pid.value()); }, std::chrono::seconds(10),
                               std::chrono::milliseconds(20)))
            << name << " did not end";
    }

    // Gone, or a zombie that its parent, the bus's babysitter, has yet to reap.
    static bool Ended(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return true;
        const std::size_t state = line.rfind(") ");
        return state != std::string::npos && line.compare(state + 2, 1, "Z") == 0;
    }

    static std::set<std::string> XDisplays() {
        std::set<std::string> displays;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/tmp/.X11-unix", error))
            displays.insert(entry.path().filename().string());
        return displays;
    }

    // An X11-only window, shown through KWin's Xwayland.
    std::unique_ptr<TestProcess> XWindow(const std::string& windowClass, const std::string& title) {
        setenv("DISPLAY", xDisplay_.c_str(), 1);
        auto client = std::make_unique<TestProcess>(std::vector<std::string>{
            X11_TEST_CLIENT, "window", "--class", windowClass, "--title", title});
        unsetenv("DISPLAY");
        EXPECT_TRUE(client->WaitForLine("ready", std::chrono::seconds(10))) << windowClass;
        return client;
    }

    std::unique_ptr<TestProcess> Window(const std::string& appId, const std::string& title) {
        auto client = std::make_unique<TestProcess>(
            std::vector<std::string>{TestClientPath(), "--app-id", appId, "--title", title});
        EXPECT_TRUE(client->WaitForLine("ready", std::chrono::seconds(10))) << appId;
        return client;
    }

    static constexpr const char* kSocket = "wayland-zorvane-test";
    TempFolder folder_;
    std::unique_ptr<TestProcess> kwin_;
    std::string xDisplay_;
};
