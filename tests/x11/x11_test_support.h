#pragma once

// GoogleTest and the engine's headers come before Xlib, whose macros (None, Bool) break them.
#include <gtest/gtest.h>

#include "core/file_store.h"
#include "core/message_host.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "test_client.h"

// A test against the X server named by DISPLAY (ctest runs these under xvfb-run), with a
// connection of the test's own for looking at the server's state.
class X11Test : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the test client with a window: "window" followed by the options.
    std::unique_ptr<TestProcess> StartWindow(std::vector<std::string> options);
    Window FocusedWindow();
    KeyCode KeycodeOf(KeySym keysym);  // from the current map

    Display* display_ = nullptr;
};

// Saves the server's keyboard map and puts it back at the end, for tests that change it.
class KeyboardMapSnapshot {
  public:
    KeyboardMapSnapshot();
    ~KeyboardMapSnapshot();
    bool Saved() const { return saved_; }

  private:
    std::string path_;
    bool saved_ = false;
};
