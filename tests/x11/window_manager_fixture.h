#pragma once

// First: it includes GoogleTest and the engine's headers before Xlib.
#include "x11_test_support.h"

#include <memory>
#include <vector>

// A test under a real window manager on the virtual X server, started by the test and named by
// ZORVANE_TEST_WM (ctest runs each test program once per window manager).
class WindowManagerTest : public X11Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    bool IsManaged(Window window);
    // A test client's window once the window manager manages it.
    Window ManagedWindow(TestProcess& client);
    bool OnTop(Window window);
    bool Viewable(Window window);

    std::unique_ptr<TestProcess> windowManager_;
};

// The root window's list property, or nothing.
std::vector<Window> RootWindowList(Display* display, const char* name);
