// The window under a point on Windows: WindowFromPoint, the innermost visible and enabled window
// there, a control inside a window included.

#include "platform/window_at_point.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

std::optional<PointedWindow> WindowAt(int x, int y) {
    const HWND window = WindowFromPoint(POINT{x, y});
    if (!window)
        return std::nullopt;
    wchar_t text[512];
    PointedWindow pointed;
    pointed.window = reinterpret_cast<std::uintptr_t>(window);
    int length = GetWindowTextW(window, text, 512);
    pointed.title = Narrow(std::wstring_view(text, length > 0 ? length : 0));
    length = GetClassNameW(window, text, 512);
    pointed.windowClass = Narrow(std::wstring_view(text, length > 0 ? length : 0));
    return pointed;
}

std::optional<PointedWindow> WindowUnderPointer() {
    POINT pointer{};
    if (!GetCursorPos(&pointer))
        return std::nullopt;
    return WindowAt(pointer.x, pointer.y);
}
