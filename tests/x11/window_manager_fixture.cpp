/*
 * Starts the window manager named by the environment and answers questions about windows from the
 * lists it publishes on the root window. SetUp returns successfully only once a probe window has
 * been managed, so tests do not race its start. Each query reads the server afresh, which is why
 * callers poll with Eventually.
 */
#include "window_manager_fixture.h"

#include <X11/Xatom.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "support/eventually.h"

using namespace std::chrono_literals;

// A property that is not set still reads with Success but gives no data, so the result is empty.
// At most 1024 windows are read.
std::vector<Window> RootWindowList(Display* display, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Window> windows;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False),
                           0, 1024, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        // Xlib hands over format 32 items as longs, 8 bytes each on 64-bit Linux, hence the cast
        // to unsigned long.
        auto* ids = reinterpret_cast<unsigned long*>(data);
        windows.assign(ids, ids + count);
    }
    if (data)
        XFree(data);
    return windows;
}

void WindowManagerTest::SetUp() {
    X11Test::SetUp();
    const char* command = std::getenv("ZORVANE_TEST_WM");
    ASSERT_NE(command, nullptr) << "ZORVANE_TEST_WM names the window manager to start";
    // Splits at whitespace only, so quotes in the variable do not group words.
    std::istringstream words(command);
    std::vector<std::string> arguments;
    for (std::string word; words >> word;)
        arguments.push_back(word);
    windowManager_ = std::make_unique<TestProcess>(arguments);
    ASSERT_TRUE(Eventually(
        [&] { return !RootWindowList(display_, "_NET_SUPPORTING_WM_CHECK").empty(); }, 10s))
        << command << " did not start";
    // It says so before it is done starting: a window mapped meanwhile may stay unmanaged. It is
    // ready once a window mapped now gets managed.
    bool managing = false;
    // Every attempt maps a new probe, as waiting longer for a missed one would not help. The
    // probe's process ends with its pass.
    for (int attempt = 0; attempt < 10 && !managing; ++attempt) {
        auto probe = StartWindow({"--class", "ZorvaneProbe"});
        const Window window = ReadyWindow(*probe);
        managing = Eventually([&] { return IsManaged(window); }, 1s);
    }
    ASSERT_TRUE(managing) << command << " manages no window";
}

// The window manager is ended before the base fixture is torn down.
void WindowManagerTest::TearDown() {
    windowManager_.reset();
    X11Test::TearDown();
}

bool WindowManagerTest::IsManaged(Window window) {
    for (Window managed : RootWindowList(display_, "_NET_CLIENT_LIST"))
        if (managed == window)
            return true;
    return false;
}

Window WindowManagerTest::ManagedWindow(TestProcess& client) {
    const Window window = ReadyWindow(client);
    EXPECT_TRUE(Eventually([&] { return IsManaged(window); }));
    return window;
}

// The stacking list runs from bottom to top, so the last window is the front one.
bool WindowManagerTest::OnTop(Window window) {
    const std::vector<Window> stacking = RootWindowList(display_, "_NET_CLIENT_LIST_STACKING");
    return !stacking.empty() && stacking.back() == window;
}

// A minimised window is unmapped, so it is not viewable even while it is still managed.
bool WindowManagerTest::Viewable(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}
