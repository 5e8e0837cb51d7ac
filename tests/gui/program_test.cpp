// zorvane end to end on a virtual X server (xvfb-run, white root window): the program is started
// in a fresh installation folder and looked at from outside, with xdotool and screenshots.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/main_window/info_panel.h"
#include "gui/main_window/main_dialog.h"
#include "gui/main_window/window_places.h"
#include "gui/pages/page_places.h"
#include "gui/widgets/dialog_units.h"
#include "support/socket_connections.h"
#include "support/temp_folder.h"
#include "test_client.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a shell command line of the test (xdotool, nec-encode) and returns its standard output.
std::string Shell(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The visible top-level windows called "Zorvane": the main window and its message boxes.
std::vector<std::string> VisibleZorvaneWindows() {
    std::istringstream ids(Shell("xdotool search --onlyvisible --name '^Zorvane$' 2>/dev/null"));
    std::vector<std::string> windows;
    for (std::string id; ids >> id;)
        windows.push_back(id);
    return windows;
}

// The program's windows on screen: the main window, its message boxes and its pop-ups.
std::size_t ShownProgramWindows() {
    std::istringstream ids(Shell("xdotool search --onlyvisible --class zorvane 2>/dev/null"));
    std::size_t count = 0;
    for (std::string id; ids >> id;)
        ++count;
    return count;
}

Geometry WindowGeometry(const std::string& window) {
    Geometry g;
    std::istringstream lines(Shell("xdotool getwindowgeometry --shell " + window));
    for (std::string line; std::getline(lines, line);) {
        auto value = [&](const char* key) {
            return line.rfind(key, 0) == 0 ? std::stoi(line.substr(std::string(key).size())) : -1;
        };
        if (int v = value("X="); v >= 0)
            g.x = v;
        if (int v = value("Y="); v >= 0)
            g.y = v;
        if (int v = value("WIDTH="); v >= 0)
            g.width = v;
        if (int v = value("HEIGHT="); v >= 0)
            g.height = v;
    }
    return g;
}

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout = 10s) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

QImage Screenshot(const fs::path& folder) {
    fs::path file = folder / "screen.png";
    Shell(std::string(SCREEN_GRAB) + " " + file.string());
    return QImage(QString::fromStdString(file.string()));
}

// A program started in a folder with its output kept in out.txt and err.txt there.
class Program {
  public:
    Program(const fs::path& folder, const std::vector<std::string>& arguments,
            const char* executable = ZORVANE)
        : folder_(folder) {
        std::vector<std::string> argv = {executable};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> pointers;
        for (std::string& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, (folder / "out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (folder / "err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnp(&pid_, executable, &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The exit code, or -1 when it did not end in time or ended by a signal.
    int WaitForExit(std::chrono::milliseconds timeout = 10s) {
        int status = 0;
        bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeout);
        if (!ended)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Terminate() {
        kill(pid_, SIGTERM);
        return WaitForExit();
    }
    pid_t Pid() const { return pid_; }

    std::string Out() const { return ReadFile(folder_ / "out.txt"); }
    std::string Err() const { return ReadFile(folder_ / "err.txt"); }

  private:
    fs::path folder_;
    pid_t pid_ = -1;
};

// The visible main window: the Zorvane window of the skin's size; "" when there is none.
std::string MainWindow() {
    for (const std::string& window : VisibleZorvaneWindows())
        if (WindowGeometry(window).width == 647)
            return window;
    return "";
}

std::string WaitForMainWindow() {
    std::string found;
    WaitFor([&] { return !(found = MainWindow()).empty(); });
    return found;
}

// "Ctrl+Alt+Shift+F9" as xdotool names it: "ctrl+alt+shift+F9".
std::string XdotoolKeys(const std::string& hotKey) {
    std::string keys;
    std::istringstream parts(hotKey);
    for (std::string part; std::getline(parts, part, '+');) {
        if (part.size() < 2 || part[0] != 'F' || !std::isdigit(static_cast<unsigned char>(part[1])))
            for (char& c : part)
                c = char(std::tolower(static_cast<unsigned char>(c)));
        keys += (keys.empty() ? "" : "+") + part;
    }
    return keys;
}

bool HasColour(const QImage& image, const QRect& area, std::initializer_list<QRgb> colours) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            for (QRgb colour : colours)
                if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                    return true;
    return false;
}

// An environment variable set while the object lives.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class ProgramTest : public testing::Test {
  protected:
    ProgramTest() {
        setenv("XDG_RUNTIME_DIR", (folder_.Path() / "runtime").c_str(), 1);
        fs::create_directory(folder_.Path() / "runtime");
        fs::permissions(folder_.Path() / "runtime", fs::perms::owner_all);
        fs::create_directory(Installation());
    }
    fs::path Installation() const { return folder_.Path() / "installation"; }
    // zorvane-cli learn NAME from the recording of one press of the code; what it printed.
    std::string Learn(const std::string& name, const char* code) {
        return Shell("cd " + Installation().string() + " && " + ZORVANE_CLI + " learn " + name +
                     " --replay " + Recording(code) + " 2>&1");
    }
    void CopyDemo() {
        for (const char* name : {"Remote.dat", "Zorvane.bin", "Zorvane.ini"})
            fs::copy_file(fs::path(DEMO_FOLDER) / name, Installation() / name);
    }
    std::string Recording(const std::string& arguments) {
        fs::path file = folder_.Path() / "presses.rec";
        Shell(std::string(NEC_ENCODE) + " " + arguments + " > " + file.string());
        return file.string();
    }

    TempFolder folder_;
};

TEST_F(ProgramTest, ReplayOnAnEmptyFolderShowsNoMessageAndTheWindowIsShaped) {
    Program program(Installation(), {"--replay", Recording("0x10"), "--dry-run"});
    std::string window = WaitForMainWindow();
    ASSERT_FALSE(window.empty()) << program.Err();
    EXPECT_EQ(VisibleZorvaneWindows().size(), 1u);
    EXPECT_EQ(program.Err().find("Unable"), std::string::npos) << program.Err();

    Geometry g = WindowGeometry(window);
    ASSERT_EQ(g.height, 594);
    QImage screen = Screenshot(folder_.Path());
    QImage skin(QString(SKIN_FOLDER) + "/main.png");
    ASSERT_FALSE(skin.isNull());
    int holes = 0, painted = 0;
    for (int y = 0; y < skin.height(); y += 3)
        for (int x = 0; x < skin.width(); x += 3) {
            QRgb seen = screen.pixel(g.x + x, g.y + y) & 0xFFFFFF;
            if ((skin.pixel(x, y) & 0xFFFFFF) == 0xFF00FF) {
                EXPECT_EQ(seen, 0xFFFFFFu) << "the desktop shows through at " << x << "," << y;
                ++holes;
            } else if (seen == (skin.pixel(x, y) & 0xFFFFFF)) {
                ++painted;
            }
        }
    EXPECT_GT(holes, 20);
    EXPECT_GT(painted, skin.width() * skin.height() / 9 / 2);
    EXPECT_EQ(program.Terminate(), 0);
}

TEST_F(ProgramTest, DeviceThatCannotBeOpenedIsNamedInAMessage) {
    Program program(Installation(), {"--device", "/nonexistent"});
    std::string box;
    ASSERT_TRUE(WaitFor([&] {
        std::vector<std::string> windows = VisibleZorvaneWindows();
        box = windows.empty() ? "" : windows.front();
        return !box.empty();
    }));
    EXPECT_EQ(program.Err(),
              "Unable to open port /nonexistent\n/nonexistent: No such file or directory\n");
    EXPECT_LT(WindowGeometry(box).width, 647);
    Shell("xdotool windowfocus --sync " + box + " key Return");
    EXPECT_FALSE(WaitForMainWindow().empty());
    EXPECT_EQ(program.Terminate(), 0);
}

TEST_F(ProgramTest, ReplayFillsTheInfoPanelAndBlinksTheIndicator) {
    CopyDemo();
    Program program(Installation(),
                    {"--replay", (fs::path(DEMO_FOLDER) / "presses.rec").string(), "--dry-run"});
    std::string window = WaitForMainWindow();
    ASSERT_FALSE(window.empty()) << program.Err();
    Geometry g = WindowGeometry(window);
    const QRect indicator(QPoint(g.x, g.y) + DialogRectToPixels(kIndicatorPlace).topLeft(),
                          QImage(QString(ICON_FOLDER) + "/indicator_idle.png").size());
    const QRect values = InfoPanel::ValuesPlace().translated(g.x, g.y);
    QImage idle = Screenshot(folder_.Path()).copy(indicator);

    bool blinked = false, filled = false;
    WaitFor(
        [&] {
            QImage screen = Screenshot(folder_.Path());
            blinked |= screen.copy(indicator) != idle;
            filled |= HasColour(screen, values, {qRgb(5, 5, 255), qRgb(0, 110, 0)});
            return blinked && filled;
        },
        15s);
    EXPECT_TRUE(blinked);
    EXPECT_TRUE(filled);
    EXPECT_NE(program.Out().find("keys press 179 Play/Pause Media"), std::string::npos);
    EXPECT_EQ(program.Terminate(), 0);
    EXPECT_EQ(program.Err().find("Unable"), std::string::npos) << program.Err();
}

// With the setting on, the window serves the keys on the default socket from its start: irw
// gets a press and its repeat, and the socket goes with the window.
TEST_F(ProgramTest, ServesTheKeysToLircProgramsWhenTheSettingSaysSo) {
    Learn("Run", "0x11");
    ASSERT_NE(Shell("cd " + Installation().string() + " && " + ZORVANE_CLI +
                    " settings --lircd-socket on 2>&1"),
              "");
    const fs::path socket = folder_.Path() / "runtime" / "lirc" / "lircd";
    const fs::path live = folder_.Path() / "live.rec";
    ASSERT_EQ(mkfifo(live.c_str(), 0600), 0);
    Program program(Installation(), {"--replay", live.string(), "--dry-run"});
    // Opening the writing end waits until the window has opened the recording.
    std::ofstream input(live);
    ASSERT_TRUE(WaitFor([&] { return fs::is_socket(socket); })) << program.Err();
    Program irw(folder_.Path(), {"-oL", "irw", socket.string()}, "stdbuf");
    ASSERT_TRUE(WaitFor([&] { return AcceptedConnections(socket) == 1; })) << irw.Err();
    input << ReadFile(Recording("--gap 40000 0x11 repeat")) << "space 300000\n" << std::flush;
    const std::regex lines("[0-9a-f]{16} 00 Run Zorvane\n[0-9a-f]{16} 01 Run Zorvane\n");
    EXPECT_TRUE(WaitFor([&] { return std::regex_match(irw.Out(), lines); })) << irw.Out();
    EXPECT_EQ(program.Terminate(), 0) << program.Err();
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
}

TEST_F(ProgramTest, NextGroupHotKeyWorksWhileHiddenInTheTrayAndExitEndsCleanly) {
    CopyDemo();
    std::string ini = ReadFile(Installation() / "Zorvane.ini");
    ini.replace(ini.find("MINIMIZE_TO_SYSTEM_TRAY = NO"), 28, "MINIMIZE_TO_SYSTEM_TRAY = YES");
    std::ofstream(Installation() / "Zorvane.ini", std::ios::binary) << ini;
    // The hot-key pair in use, as --help names it: "Group hot-keys: NEXT (next), ...".
    std::string help = Shell(std::string(ZORVANE) + " --help");
    std::size_t named = help.find("Group hot-keys: ");
    ASSERT_NE(named, std::string::npos) << help;
    std::string next = help.substr(named + 16, help.find(' ', named + 16) - named - 16);

    Program trayHost(folder_.Path(),
                     {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
                      "100", "--height", "32"},
                     "trayer");
    ASSERT_TRUE(WaitFor([] { return !Shell("xdotool search --class trayer").empty(); }));
    // The receiver is a pipe that stays silent until the test presses Play.
    fs::path receiver = folder_.Path() / "receiver";
    ASSERT_EQ(mkfifo(receiver.c_str(), 0600), 0);
    int feed = open(receiver.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    // No session bus: the control interface goes over the local channel of the runtime folder,
    // where zorvane-cli asks for the active group.
    const ScopedVariable noBus("DBUS_SESSION_BUS_ADDRESS",
                               "unix:path=" + (folder_.Path() / "runtime" / "no-bus").string());
    // With "Minimize To System Tray" ticked and a tray, the program starts hidden in it.
    Program program(Installation(), {"--replay", receiver.string(), "--dry-run"});
    auto trayIcon = [] {
        std::istringstream ids(Shell("xdotool search --class zorvane"));
        for (std::string id; ids >> id;)
            if (WindowGeometry(id).width < 64 && WindowGeometry(id).width > 0)
                return id;
        return std::string();
    };
    ASSERT_TRUE(WaitFor([&] { return !trayIcon().empty(); })) << program.Err();
    // The control interface answers once the start-up is over: the window has been shown by
    // then if it was to be, and the hot-keys are in place.
    const std::string activeGroup = std::string(ZORVANE_CLI) + " group active 2>&1";
    ASSERT_TRUE(WaitFor([&] { return Shell(activeGroup) == "0\n"; })) << Shell(activeGroup);
    EXPECT_TRUE(MainWindow().empty()) << "the window starts on screen";

    Shell("xdotool key " + XdotoolKeys(next));
    // Play once the hot-key has made group 1 ("Slides") active: it gives Play the Page Down key;
    // group 0 would press Play/Pause.
    ASSERT_TRUE(WaitFor([&] { return Shell(activeGroup) == "1\n"; })) << Shell(activeGroup);
    std::string press = ReadFile(Recording("0x10"));
    ASSERT_EQ(write(feed, press.data(), press.size()), ssize_t(press.size()));
    EXPECT_TRUE(
        WaitFor([&] { return program.Out().find("keys press") != std::string::npos; }, 10s));
    EXPECT_EQ(program.Out().rfind("keys press 34 Page Down", 0), 0u) << program.Out();
    EXPECT_TRUE(MainWindow().empty());

    // "Exit Zorvane", the last item of the tray icon's menu.
    std::string icon = trayIcon();
    ASSERT_FALSE(icon.empty());
    Geometry iconPlace = WindowGeometry(icon);
    // The menu is a window of the program's own that shows.
    const std::size_t before = ShownProgramWindows();
    Shell("xdotool mousemove " + std::to_string(iconPlace.x + iconPlace.width / 2) + " " +
          std::to_string(iconPlace.y + iconPlace.height / 2) + " click 3");
    ASSERT_TRUE(WaitFor([&] { return ShownProgramWindows() > before; }));
    Shell("xdotool key Up Return");
    EXPECT_EQ(program.WaitForExit(), 0) << program.Err();
    close(feed);
}

// A point a few pixels inside the top-left corner of a control of the window, given by its
// dialog-unit place in the window.
std::string WindowPoint(const Geometry& window, const DialogRect& place, QPoint offset = {}) {
    const QPoint point =
        QPoint(window.x, window.y) + offset + DialogRectToPixels(place).topLeft() + QPoint(6, 6);
    return std::to_string(point.x()) + " " + std::to_string(point.y());
}

// The same for a control of a page.
std::string PagePoint(const Geometry& window, const DialogRect& place) {
    return WindowPoint(window, place, kPagePlace);
}

// A control's pixels in the window, given by its place on a page.
QRect OnPage(const DialogRect& place) {
    return DialogRectToPixels(place).translated(kPagePlace);
}

void ClickOnPage(const Geometry& window, const DialogRect& place) {
    Shell("xdotool mousemove --sync " + PagePoint(window, place) + " click 1");
}

// Clicks the control and waits until the window's area (in window pixels) shows something else.
void ClickAndWaitForChange(const fs::path& folder, const Geometry& window, const std::string& point,
                           const QRect& area) {
    const QRect onScreen = area.translated(window.x, window.y);
    const QImage before = Screenshot(folder).copy(onScreen);
    Shell("xdotool mousemove --sync " + point + " click 1");
    EXPECT_TRUE(WaitFor([&] { return Screenshot(folder).copy(onScreen) != before; }))
        << "nothing changed after the click at " << point;
}

// Opens the selector at the place and chooses its item `index` (selectors start with none
// chosen): the list shows as a pop-up window of its own and goes with the choice.
void ChooseOnPage(const Geometry& window, const DialogRect& place, int index) {
    const std::size_t shown = ShownProgramWindows();
    ClickOnPage(window, place);
    EXPECT_TRUE(WaitFor([&] { return ShownProgramWindows() > shown; })) << "no list opened";
    std::string keys = "Home";
    for (int i = 0; i < index; ++i)
        keys += " Down";
    Shell("xdotool key " + keys + " Return");
    EXPECT_TRUE(WaitFor([&] { return ShownProgramWindows() == shown; })) << "the list stayed";
}

void TypeOnPage(const Geometry& window, const DialogRect& place, const std::string& text) {
    ClickOnPage(window, place);
    Shell("xdotool key ctrl+a BackSpace type --delay 20 '" + text + "'");
}

// The Add button of the Configure page: the entry shows in the tree beside it.
void AddOnConfigurePage(const fs::path& folder, const Geometry& window) {
    ClickAndWaitForChange(folder, window, PagePoint(window, ConfigurePagePlaces::kAdd),
                          OnPage(ConfigurePagePlaces::kTree));
}

// On the Configure page: the entry "Script" of group "Desk" launching /bin/true for the first
// key, an unsaved change.
void AddScriptEntryInTheWindow(const fs::path& folder, const Geometry& g) {
    TypeOnPage(g, ConfigurePagePlaces::kGroupName, "Desk");
    TypeOnPage(g, ConfigurePagePlaces::kEntryName, "Script");
    ClickOnPage(g, ConfigurePagePlaces::kLaunch);
    TypeOnPage(g, ConfigurePagePlaces::kPath, "/bin/true");
    ChooseOnPage(g, ConfigurePagePlaces::kKey, 0);
    AddOnConfigurePage(folder, g);
}

// A click on the window's close button.
void ClickClose(const Geometry& g) {
    Shell("xdotool mousemove --sync " + WindowPoint(g, kClosePlace) + " click 1");
}

// The whole session of a new installation: two keys learned from recordings with zorvane-cli,
// a keystroke entry and a launch entry made on the Configure page, a port byte on the
// Parallel-port page, saved on closing; after a restart the presses type Ctrl+S into the X test
// client and run the script.
TEST_F(ProgramTest, SessionMadeInTheWindowRunsAfterARestart) {
    for (auto [name, code] : {std::pair{"Save", "0x10"}, std::pair{"Run", "0x11"}}) {
        std::string learned = Learn(name, code);
        ASSERT_TRUE(fs::exists(Installation() / "Remote.dat")) << learned;
    }
    const fs::path marker = folder_.Path() / "marker";
    const fs::path script = folder_.Path() / "leave-marker";
    std::ofstream(script) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    {
        Program program(Installation(), {"--replay", Recording("0x12"), "--dry-run"});
        std::string window = WaitForMainWindow();
        ASSERT_FALSE(window.empty()) << program.Err();
        Geometry g = WindowGeometry(window);
        TypeOnPage(g, ConfigurePagePlaces::kGroupName, "Desk");
        TypeOnPage(g, ConfigurePagePlaces::kEntryName, "Save file");
        ClickOnPage(g, ConfigurePagePlaces::kCommand);
        Shell("xdotool key ctrl+s");
        ChooseOnPage(g, ConfigurePagePlaces::kKey, 0);  // the first key
        AddOnConfigurePage(folder_.Path(), g);
        TypeOnPage(g, ConfigurePagePlaces::kEntryName, "Script");
        ChooseOnPage(g, ConfigurePagePlaces::kKey, 1);
        ClickOnPage(g, ConfigurePagePlaces::kLaunch);
        TypeOnPage(g, ConfigurePagePlaces::kPath, script.string());
        AddOnConfigurePage(folder_.Path(), g);

        // The Parallel-port tab: its page takes the place of the Configure page.
        ClickAndWaitForChange(folder_.Path(), g,
                              WindowPoint(g, kTabPlaces[CMainDialog::ParallelPortPage]),
                              OnPage(ParallelPortPagePlaces::kData));
        ChooseOnPage(g, ParallelPortPagePlaces::kGroup, 0);  // group Desk
        ChooseOnPage(g, ParallelPortPagePlaces::kKey, 0);    // key Save
        TypeOnPage(g, ParallelPortPagePlaces::kData, "0x5A");
        // Add: the mapping shows in the list.
        ClickAndWaitForChange(folder_.Path(), g, PagePoint(g, ParallelPortPagePlaces::kAdd),
                              OnPage(ParallelPortPagePlaces::kMappings));

        ClickClose(g);
        ASSERT_TRUE(WaitFor([] { return VisibleZorvaneWindows().size() == 2; }));
        // "Do you want to save changes ? ": Return would be Cancel, the cautious answer.
        Shell("xdotool key alt+y");
        EXPECT_EQ(program.WaitForExit(), 0) << program.Err();
        EXPECT_EQ(program.Err().find("Unable"), std::string::npos) << program.Err();
    }
    std::string table = Shell("cd " + Installation().string() + " && " + ZORVANE_CLI + " commands");
    EXPECT_NE(table.find("Save file"), std::string::npos) << table;
    EXPECT_NE(table.find("Script"), std::string::npos) << table;
    EXPECT_TRUE(std::regex_search(table, std::regex(R"(portData\s+90\n)"))) << table;

    fs::path receiver = folder_.Path() / "receiver";
    ASSERT_EQ(mkfifo(receiver.c_str(), 0600), 0);
    int feed = open(receiver.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    Program program(Installation(), {"--replay", receiver.string()});
    ASSERT_FALSE(WaitForMainWindow().empty()) << program.Err();
    TestProcess client({TestClientPath(), "window", "--class", "Editor", "--title", "Notes"});
    unsigned long clientWindow = ReadyWindow(client);
    ASSERT_NE(clientWindow, 0ul);
    Shell("xdotool windowfocus --sync " + std::to_string(clientWindow));
    auto press = [&](const char* code) {
        std::string recording = ReadFile(Recording(code));
        return write(feed, recording.data(), recording.size()) == ssize_t(recording.size());
    };
    ASSERT_TRUE(press("0x10"));
    std::vector<std::string> keys = client.KeyLines(4);
    EXPECT_EQ(keys, (std::vector<std::string>{"press Control_L", "press s", "release Control_L",
                                              "release s"}));
    ASSERT_TRUE(press("0x11"));
    EXPECT_TRUE(WaitFor([&] { return fs::exists(marker); }));
    EXPECT_EQ(program.Terminate(), 0);
    close(feed);
}

// A click on the window's close button, then Yes to "Do you want to save changes ? ".
void CloseAndSave(const Geometry& g) {
    ClickClose(g);
    if (WaitFor([] { return VisibleZorvaneWindows().size() == 2; }))
        Shell("xdotool key alt+y");
}

// The message box of a window that is not shown yet (a start-up question), once its text is on
// standard error; "" when none came.
std::string StartUpBox(const Program& program, const std::string& text) {
    std::string box;
    WaitFor([&] {
        const std::vector<std::string> windows = VisibleZorvaneWindows();
        box = windows.size() == 1 && program.Err().find(text) != std::string::npos ? windows.front()
                                                                                   : "";
        return !box.empty();
    });
    return box;
}

// Killed with SIGKILL a moment after an entry was added in the window: the files of the set are
// no more readable than the data files, which stay as they were. The next start offers the
// change: Return (Yes) brings it back and the close question saves it; No starts with the data
// files and keeps the change as the next .unsaved set. Either way no set is left.
TEST_F(ProgramTest, KilledWindowOffersItsChangesAtTheNextStart) {
    const char* const setNames[] = {"Remote.dat.recovery", "Zorvane.bin.recovery",
                                    "Zorvane.extra.recovery", "Zorvane.recovery"};
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "Yes" : "No");
        fs::remove_all(Installation());
        fs::create_directory(Installation());
        Learn("Run", "0x11");
        for (const char* name : {"Remote.dat", "Zorvane.bin"})
            if (fs::exists(Installation() / name))
                fs::permissions(Installation() / name, fs::perms(0600));
        const std::string keys = ReadFile(Installation() / "Remote.dat");
        const std::string table = ReadFile(Installation() / "Zorvane.bin");
        const std::vector<std::string> arguments = {"--replay", Recording("0x12"), "--dry-run"};
        {
            Program program(Installation(), arguments);
            std::string window = WaitForMainWindow();
            ASSERT_FALSE(window.empty()) << program.Err();
            AddScriptEntryInTheWindow(folder_.Path(), WindowGeometry(window));
            // The set written whole with the entry: each of its files there, the entry in it,
            // and no save of it under way.
            ASSERT_TRUE(WaitFor([&] {
                return std::all_of(std::begin(setNames), std::end(setNames),
                                   [&](const char* name) {
                                       return fs::exists(Installation() / name);
                                   }) &&
                       ReadFile(Installation() / "Zorvane.bin.recovery").find("Script") !=
                           std::string::npos &&
                       !fs::exists(Installation() / "Zorvane.saving");
            })) << program.Err();
            for (const char* name : setNames)
                EXPECT_EQ(fs::status(Installation() / name).permissions(), fs::perms(0600)) << name;
            kill(program.Pid(), SIGKILL);
            EXPECT_EQ(program.WaitForExit(), -1);
        }
        EXPECT_EQ(ReadFile(Installation() / "Remote.dat"), keys);
        EXPECT_EQ(ReadFile(Installation() / "Zorvane.bin"), table);

        Program program(Installation(), arguments);
        const std::string question =
            StartUpBox(program, "Zorvane ended without saving; restore the changes made until ");
        ASSERT_FALSE(question.empty()) << program.Err();
        Shell("xdotool windowfocus --sync " + question + " key " + (restore ? "Return" : "alt+n"));
        if (!restore) {
            const std::string note = StartUpBox(program, "Zorvane.bin.unsaved");
            ASSERT_FALSE(note.empty()) << program.Err();
            Shell("xdotool windowfocus --sync " + note + " key Return");
        }
        std::string window = WaitForMainWindow();
        ASSERT_FALSE(window.empty()) << program.Err();
        if (restore) {
            CloseAndSave(WindowGeometry(window));
            EXPECT_EQ(program.WaitForExit(), 0) << program.Err();
        } else {
            EXPECT_EQ(program.Terminate(), 0) << program.Err();  // nothing to save
            EXPECT_EQ(ReadFile(Installation() / "Zorvane.bin"), table);
            EXPECT_NE(ReadFile(Installation() / "Zorvane.bin.unsaved").find("Script"),
                      std::string::npos);
        }
        const std::string commands =
            Shell("cd " + Installation().string() + " && " + ZORVANE_CLI + " commands 2>&1");
        EXPECT_EQ(commands.find("Script") != std::string::npos, restore) << commands;
        for (const char* name : setNames)
            EXPECT_FALSE(fs::exists(Installation() / name)) << name;
    }
}

// An X server of the test's own, which the test can take away: DISPLAY names it while the
// object lives.
class OwnXServer {
  public:
    explicit OwnXServer(const fs::path& folder) : numberFile_(folder / "display") {
        pid_ = std::stoi(Shell("Xvfb -displayfd 3 -screen 0 1024x768x24 -wr >/dev/null 2>&1 3>" +
                               numberFile_.string() + " & echo $!"));
        WaitFor([&] { return ReadFile(numberFile_).find('\n') != std::string::npos; });
        if (const char* old = getenv("DISPLAY"))
            oldDisplay_ = old;
        setenv("DISPLAY",
               (":" + ReadFile(numberFile_).substr(0, ReadFile(numberFile_).find('\n'))).c_str(),
               1);
    }
    ~OwnXServer() {
        Stop();
        setenv("DISPLAY", oldDisplay_.c_str(), 1);
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    fs::path numberFile_;
    pid_t pid_ = -1;
    std::string oldDisplay_;
};

// The X server goes away while the window holds unsaved changes (the session was torn down
// under it): the changes are saved as at the end of a session and the program ends by itself,
// without a crash.
TEST_F(ProgramTest, LosingTheDisplayKeepsTheChanges) {
    std::string learned = Learn("Run", "0x11");
    ASSERT_TRUE(fs::exists(Installation() / "Remote.dat")) << learned;
    OwnXServer server(folder_.Path());
    Program program(Installation(), {"--replay", Recording("0x12"), "--dry-run"});
    std::string window = WaitForMainWindow();
    ASSERT_FALSE(window.empty()) << program.Err();
    Geometry g = WindowGeometry(window);
    AddScriptEntryInTheWindow(folder_.Path(), g);

    server.Stop();
    EXPECT_EQ(program.WaitForExit(), 1) << program.Err();  // Qt's exit for a lost display
    std::string table = Shell("cd " + Installation().string() + " && " + ZORVANE_CLI + " commands");
    EXPECT_NE(table.find("Script"), std::string::npos) << table << program.Err();
}

}  // namespace

// The session ends while a question of a save is open (here: the key file changed behind the
// window, "Replace it?"): the program ends within two seconds, exit code 1, with the changes
// kept beside the data files; a zorvane-cli meanwhile is never kept waiting.
TEST_F(ProgramTest, SessionEndingWhileASaveAsksKeepsTheChanges) {
    for (bool killDisplay : {false, true}) {
        SCOPED_TRACE(killDisplay ? "X server killed" : "SIGTERM");
        fs::remove_all(Installation());
        fs::create_directory(Installation());
        Learn("Run", "0x11");
        OwnXServer server(folder_.Path());
        Program program(Installation(), {"--replay", Recording("0x12"), "--dry-run"});
        std::string window = WaitForMainWindow();
        ASSERT_FALSE(window.empty()) << program.Err();
        Geometry g = WindowGeometry(window);
        AddScriptEntryInTheWindow(folder_.Path(), g);
        // zorvane-cli deletes the key the entry is for: the window cannot join that with its
        // entry and asks; No keeps the entry, and the save asks before it replaces the file.
        Shell("cd " + Installation().string() + " && " + ZORVANE_CLI + " delete-key Run");
        ASSERT_TRUE(WaitFor([&] {
            return program.Err().find("cannot be joined") != std::string::npos;
        })) << program.Err();
        ASSERT_TRUE(WaitFor([] { return VisibleZorvaneWindows().size() == 2; }));
        Shell("xdotool key alt+n");
        ASSERT_TRUE(WaitFor([] { return VisibleZorvaneWindows().size() == 1; }));

        ClickClose(g);
        ASSERT_TRUE(WaitFor([] { return VisibleZorvaneWindows().size() == 2; }));
        Shell("xdotool key alt+y");  // "Do you want to save changes ? "
        ASSERT_TRUE(WaitFor([&] { return program.Err().find("Replace it") != std::string::npos; }))
            << program.Err();
        if (killDisplay)
            server.Stop();
        else
            kill(program.Pid(), SIGTERM);
        EXPECT_EQ(program.WaitForExit(2s), 1) << program.Err();
        const std::string keys = ReadFile(Installation() / "Remote.dat");
        EXPECT_EQ(keys.find("KEY_NAME Run"), std::string::npos) << "the CLI's change stays";
        EXPECT_NE(ReadFile(Installation() / "Zorvane.bin.unsaved").find("Script"),
                  std::string::npos)
            << program.Err();
        EXPECT_TRUE(fs::exists(Installation() / "Remote.dat.unsaved"));
    }
}

// A press whose launch fails shows its message without holding the remote: the next press, of
// a working launch entry, runs at once, nobody having clicked anything.
TEST_F(ProgramTest, AFailedLaunchNeverStopsTheRemote) {
    CopyDemo();
    const fs::path marker = folder_.Path() / "marker";
    const fs::path script = folder_.Path() / "leave-marker";
    std::ofstream(script) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    const std::string cli = "cd " + Installation().string() + " && " + ZORVANE_CLI;
    // entry add refuses a program that is not there: this one goes, with its folder, once added.
    const fs::path gone = folder_.Path() / "gone";
    const fs::path broken = gone / "program";
    fs::create_directories(gone);
    std::ofstream(broken) << "#!/bin/sh\n";
    fs::permissions(broken, fs::perms::owner_all);
    Shell(cli + " entry delete Media OpenTerminal");
    Shell(cli + " entry add Media Broken Terminal --launch " + broken.string());
    Shell(cli + " entry add Media Works Lamp --launch " + script.string());
    fs::remove_all(gone);
    // Terminal (0x15), then Lamp (0x16) 600 ms later.
    Program program(Installation(), {"--replay", Recording("--gap 600000 0x15 0x16")});
    ASSERT_FALSE(WaitForMainWindow().empty()) << program.Err();
    ASSERT_TRUE(WaitFor(
        [&] {
            return program.Err().find("\"" + broken.string() + "\" path not found.") !=
                   std::string::npos;
        },
        15s))
        << program.Err();
    EXPECT_TRUE(WaitFor([&] { return fs::exists(marker); }, 2s)) << program.Err();
    EXPECT_EQ(program.Terminate(), 0);
}
