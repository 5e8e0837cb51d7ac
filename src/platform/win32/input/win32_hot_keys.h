#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "core/hot_key_registrar.h"

// The group hot-keys of a Windows session: Ctrl+Alt+F9 and Ctrl+Alt+F10 registered with
// RegisterHotKey for a message-only window of the thread that makes the object, so a press
// arrives as WM_HOTKEY in that thread's message loop (in the desktop program the user-interface
// thread's, which Qt runs). Made, used and stopped on that one thread.
class Win32HotKeys : public HotKeyRegistrar {
  public:
    Win32HotKeys();
    ~Win32HotKeys() override;  // Stop()
    Win32HotKeys(const Win32HotKeys&) = delete;
    Win32HotKeys& operator=(const Win32HotKeys&) = delete;

    // False when another program holds the combination (or the window could not be made).
    bool Register(int id, std::function<void()> pressed) override;
    std::string Text(int id) const override { return TextOf(id); }
    void Stop() override;

    // "Ctrl+Alt+F9" for the next group, "Ctrl+Alt+F10" for the previous one.
    static std::string TextOf(int id);

  private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);

    HWND window_ = nullptr;
    std::map<int, std::function<void()>> pressed_;  // by hot-key id; the owning thread's only
};
