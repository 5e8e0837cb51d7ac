/*
 * Ties each hot-key id to a callback through a message-only window. The constructor stores the
 * object's address in the window, Register records a callback under its id, and WindowProcedure
 * follows the address back to run it when WM_HOTKEY comes.
 */
#include "platform/win32/input/win32_hot_keys.h"

#include "platform/win32/message_window.h"

namespace {

constexpr wchar_t kWindowClass[] = L"Zorvane.HotKeys";

// An id other than HOTKEY_NEXT_GROUP gets F10. TextOf makes the same choice, so the two must
// change together.
UINT KeyOf(int id) {
    return id == HOTKEY_NEXT_GROUP ? VK_F9 : VK_F10;
}

}  // namespace

Win32HotKeys::Win32HotKeys() : window_(MakeMessageWindow(kWindowClass, WindowProcedure)) {
    if (window_)
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32HotKeys::~Win32HotKeys() {
    Stop();
}

bool Win32HotKeys::Register(int id, std::function<void()> pressed) {
    if (!window_)
        return false;
    // Frees the id's earlier registration, if there is one, so that a repeated Register replaces
    // the callback.
    UnregisterHotKey(window_, id);
    if (!RegisterHotKey(window_, id, MOD_CONTROL | MOD_ALT, KeyOf(id)))
        return false;
    pressed_[id] = std::move(pressed);
    return true;
}

void Win32HotKeys::Stop() {
    if (!window_)
        return;
    for (const auto& [id, pressed] : pressed_)
        UnregisterHotKey(window_, id);
    pressed_.clear();
    DestroyWindow(window_);
    // Makes a second Stop, such as the destructor's after an explicit one, return at once.
    window_ = nullptr;
}

std::string Win32HotKeys::TextOf(int id) {
    return id == HOTKEY_NEXT_GROUP ? "Ctrl+Alt+F9" : "Ctrl+Alt+F10";
}

LRESULT CALLBACK Win32HotKeys::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message == WM_HOTKEY) {
        auto* self = reinterpret_cast<Win32HotKeys*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self) {
            auto pressed = self->pressed_.find(static_cast<int>(wParam));
            if (pressed != self->pressed_.end()) {
                // The callback may stop the hot-keys; it runs from a copy.
                std::function<void()> callback = pressed->second;
                callback();
            }
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
