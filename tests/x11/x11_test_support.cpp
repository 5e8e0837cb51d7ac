/*
 * Shared fixture code for tests that talk to a live X server. A global environment holds one idle
 * connection for the whole run, while each test opens its own, registers it with the error trap
 * and gives it up in TearDown. The keyboard snapshot works apart from the fixture: it calls
 * xkbcomp through a temporary file, once to save the map and once to restore it.
 */
#include "x11_test_support.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/linux/x11/x11_error_trap.h"
#include "platform/linux/x11/x11_keyboard_map.h"

namespace {

// An X server resets when its last client disconnects, and refuses connections meanwhile; this
// connection stays open from the first test to the last so that never happens between tests.
class KeepServerUp : public ::testing::Environment {
  public:
    void SetUp() override { display_ = XOpenDisplay(nullptr); }
    void TearDown() override {
        if (display_) {
            XCloseDisplay(display_);
        }
    }

  private:
    Display* display_ = nullptr;
};

// The variable exists for its initializer, which registers the environment before main runs.
// GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] const auto* const kKeepServerUp =
    ::testing::AddGlobalTestEnvironment(new KeepServerUp);

}  // namespace

void X11Test::SetUp() {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X server; these tests run under xvfb-run";
    RegisterX11Connection(display_);
}

void X11Test::TearDown() {
    // GoogleTest calls TearDown even after the assertion in SetUp has failed, and then there is no
    // connection to close.
    if (display_) {
        // Waits until the server has handled every request, so late errors arrive while the
        // connection is still registered.
        XSync(display_, False);
        UnregisterX11Connection(display_);
        XCloseDisplay(display_);
    }
}

std::unique_ptr<TestProcess> X11Test::StartWindow(std::vector<std::string> options) {
    options.insert(options.begin(), {TestClientPath(), "window"});
    return std::make_unique<TestProcess>(std::move(options));
}

Window X11Test::FocusedWindow() {
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display_, &focus, &revertTo);
    return focus;
}

KeyCode X11Test::KeycodeOf(KeySym keysym) {
    return CoreKeyboardMap(display_).KeycodeFor(keysym);
}

KeyboardMapSnapshot::KeyboardMapSnapshot() {
    char path[] = "/tmp/zorvane-keymap-XXXXXX";
    int file = mkstemp(path);
    if (file < 0) {
        return;
    }
    // Only the name is needed, since xkbcomp writes the file itself. Had mkstemp failed, path_
    // would stay empty and the destructor would do nothing.
    close(file);
    path_ = path;
    const char* display = std::getenv("DISPLAY");
    saved_ = display && RunProgram({"xkbcomp", "-w", "0", "-xkb", display, path_});
}

KeyboardMapSnapshot::~KeyboardMapSnapshot() {
    // saved_ is true only if DISPLAY was set and xkbcomp succeeded, so a failed save never loads
    // an empty file into the server.
    if (saved_) {
        RunProgram({"xkbcomp", "-w", "0", path_, std::getenv("DISPLAY")});
    }
    if (!path_.empty()) {
        unlink(path_.c_str());
    }
}
