// zorvane itself on Qt's Wayland platform under a headless sway with a solid background: the
// window must show the background through the outside of its skin's outline. With ZORVANE_SHOTS
// set to a folder, the screenshot is kept there as wayland_window.png.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/linux/wayland/wayland_keyboard_injector.h"
#include "support/folder_contents.h"
#include "support/temp_folder.h"
#include "sway_tree.h"
#include "test_client.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr QRgb kBackground = 0x2080C0;
constexpr std::uint32_t kReturnKey = 0x0D;  // virtual-key code

std::optional<SwayView> MainWindow() {
    for (const SwayView& view : SwayViews())
        if (view.name == "Zorvane" && view.width == 647 && view.height == 594)
            return view;
    return std::nullopt;
}

// The main window once it is up. Any other Zorvane window before it is a start-up message: it
// is answered with Return, typed through the compositor, and counted.
std::optional<SwayView> WaitForMainWindow(KeyboardInjector& keyboard, int& messages) {
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::optional<SwayView> window = MainWindow())
            return window;
        for (const SwayView& view : SwayViews()) {
            // A message box is narrower than the main window; the main window may show up at
            // another size for a moment before its own.
            if (view.focused && view.name == "Zorvane" && view.width > 0 && view.width < 600) {
                ++messages;
                keyboard.SendKeyEvent(kReturnKey, false);
                keyboard.SendKeyEvent(kReturnKey, true);
            }
        }
        std::this_thread::sleep_for(200ms);
    }
    return std::nullopt;
}

// The program started with its standard error going to a file.
std::unique_ptr<TestProcess> StartWithErrorsTo(std::vector<std::string> arguments,
                                               const fs::path& file) {
    const int ours = dup(STDERR_FILENO);
    const int errors = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(errors, STDERR_FILENO);
    auto program = std::make_unique<TestProcess>(std::move(arguments));
    dup2(ours, STDERR_FILENO);
    close(errors);
    close(ours);
    return program;
}

QImage Screenshot(const fs::path& file) {
    if (!RunProgram({"grim", file.string()}))
        return {};
    return QImage(QString::fromStdString(file.string()));
}

struct SkinComparison {
    int holes = 0, holesShowingBackground = 0;
    int inside = 0, insidePainted = 0;
};

// Every third pixel of the skin against the screen at the window's place.
SkinComparison Compare(const QImage& skin, const QImage& screen, const SwayView& window) {
    SkinComparison result;
    for (int y = 0; y < skin.height(); y += 3) {
        for (int x = 0; x < skin.width(); x += 3) {
            QRgb seen = screen.pixel(window.x + x, window.y + y) & 0xFFFFFF;
            QRgb drawn = skin.pixel(x, y) & 0xFFFFFF;
            if (drawn == 0xFF00FF) {
                ++result.holes;
                result.holesShowingBackground += seen == kBackground;
            } else {
                ++result.inside;
                result.insidePainted += seen == drawn;
            }
        }
    }
    return result;
}

TEST(ProgramOnWayland, TheBackgroundShowsThroughTheOutsideOfTheSkin) {
    ASSERT_TRUE(SwayCommand({"output", "*", "background", "#2080C0", "solid_color"}));
    TempFolder folder;
    for (const char* name : {"Remote.dat", "Zorvane.bin", "Zorvane.ini"})
        fs::copy_file(fs::path(DEMO_FOLDER) / name, folder.Path() / name);
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    TestProcess program({ZORVANE, "--data-dir", folder.Path().string(), "--dry-run", "--replay",
                         (fs::path(DEMO_FOLDER) / "presses.rec").string()});
    WaylandKeyboardInjector keyboard;
    int messages = 0;
    std::optional<SwayView> window = WaitForMainWindow(keyboard, messages);
    ASSERT_TRUE(window) << "the main window did not come up";
    // No hot-key backend in this session: nothing is attempted, so nothing failed to be said.
    EXPECT_EQ(messages, 0);

    QImage skin(QString(SKIN_FOLDER) + "/main.png");
    ASSERT_FALSE(skin.isNull());
    SkinComparison seen;
    for (int tries = 0; tries < 50; ++tries) {  // until the first frame is on the screen
        QImage screen = Screenshot(folder.Path() / "screen.png");
        ASSERT_FALSE(screen.isNull()) << "grim took no screenshot";
        seen = Compare(skin, screen, *window);
        if (seen.insidePainted > seen.inside / 2)
            break;
        std::this_thread::sleep_for(100ms);
    }
    if (const char* shots = std::getenv("ZORVANE_SHOTS"))
        fs::copy_file(folder.Path() / "screen.png", fs::path(shots) / "wayland_window.png",
                      fs::copy_options::overwrite_existing);
    EXPECT_GT(seen.holes, 20);
    EXPECT_EQ(seen.holesShowingBackground, seen.holes) << "the outside of the outline is not clear";
    // Pages cover the rest of the skin.
    EXPECT_GT(seen.insidePainted, seen.inside / 2) << "the skin is not drawn";
}

// Without a tray host (here without a session bus at all) Qt on Wayland has no tray for the
// icon. The program then does not show it, so Qt says nothing of the X11 tray it cannot watch.
TEST(ProgramOnWayland, WithoutATrayHostQtSaysNothingOfTheTray) {
    TempFolder folder;
    for (const char* name : {"Remote.dat", "Zorvane.bin", "Zorvane.ini"})
        fs::copy_file(fs::path(DEMO_FOLDER) / name, folder.Path() / name);
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string busAddress = bus ? bus : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const fs::path errors = folder.Path() / "errors.txt";
    std::unique_ptr<TestProcess> program =
        StartWithErrorsTo({ZORVANE, "--data-dir", folder.Path().string(), "--dry-run"}, errors);
    if (bus)
        setenv("DBUS_SESSION_BUS_ADDRESS", busAddress.c_str(), 1);
    WaylandKeyboardInjector keyboard;
    int messages = 0;
    ASSERT_TRUE(WaitForMainWindow(keyboard, messages)) << "the main window did not come up";
    program->Stop();
    const std::string said = ReadWholeFile(errors);
    EXPECT_EQ(said.find("systemTrayWindowChanged"), std::string::npos) << said;
}

}  // namespace
