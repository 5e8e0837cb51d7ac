/*
 * Collects the titled, visible top-level windows into a vector that Visit reaches through the
 * enumeration's context value. Visit returns TRUE on every path, so a FALSE from EnumWindows means
 * failure and yields nullopt, distinct from an empty list.
 */
#include "platform/win32/windows/top_window_lister.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace {

BOOL CALLBACK Visit(HWND window, LPARAM context) {
    auto& windows = *reinterpret_cast<std::vector<ListedWindow>*>(context);
    if (!IsWindowVisible(window))
        return TRUE;
    wchar_t text[512];
    const int titleLength = GetWindowTextW(window, text, 512);
    if (titleLength <= 0)
        return TRUE;
    ListedWindow listed;
    listed.title = Narrow(std::wstring_view(text, titleLength));
    // The buffer is reused, since Narrow has already copied the title. A failed class query keeps
    // the window with an empty class.
    const int classLength = GetClassNameW(window, text, 512);
    listed.windowClass = Narrow(std::wstring_view(text, classLength > 0 ? classLength : 0));
    windows.push_back(std::move(listed));
    return TRUE;
}

}  // namespace

std::optional<std::vector<ListedWindow>> TopWindowLister::ListWindows() {
    std::vector<ListedWindow> windows;
    if (!EnumWindows(Visit, reinterpret_cast<LPARAM>(&windows)))
        return std::nullopt;
    return windows;
}
