/*
 * Finds a top-level window by optional class and title and brings it to the front. FindTopWindow
 * puts the widened criteria into a Search, whose address travels through EnumWindows to Visit;
 * Visit leaves the first match there. The resulting id is the window handle as a number, which
 * ActivateWindow turns back into a handle.
 */
#include "platform/win32/windows/top_window_finder.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace {

struct Search {
    std::wstring windowClass;
    std::wstring title;
    // These flags keep "not asked for" (a null pointer) apart from a text that was given but is
    // empty.
    bool anyClass = true;
    bool anyTitle = true;
    HWND found = nullptr;
};

bool SameText(const std::wstring& a, const wchar_t* b, int length) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b, length, TRUE) ==
           CSTR_EQUAL;
}

BOOL CALLBACK Visit(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<Search*>(context);
    wchar_t text[512];
    if (!search.anyClass) {
        const int length = GetClassNameW(window, text, 512);
        if (!SameText(search.windowClass, text, length))
            return TRUE;
    }
    if (!search.anyTitle) {
        const int length = GetWindowTextW(window, text, 512);
        if (!SameText(search.title, text, length))
            return TRUE;
    }
    search.found = window;
    // Windows are visited topmost first, so stopping here keeps the topmost match.
    return FALSE;
}

}  // namespace

WindowId TopWindowFinder::FindTopWindow(const std::string* windowClass, const std::string* title) {
    Search search;
    if (windowClass) {
        search.windowClass = Widen(*windowClass);
        search.anyClass = false;
    }
    if (title) {
        search.title = Widen(*title);
        search.anyTitle = false;
    }
    // Stopping early makes EnumWindows return FALSE just as an error does, so `found` decides:
    // null becomes id 0.
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return reinterpret_cast<WindowId>(search.found);
}

bool TopWindowFinder::ActivateWindow(WindowId id) {
    const HWND window = reinterpret_cast<HWND>(id);
    if (!IsWindow(window))
        return false;
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    // The foreground lock lets the thread that has the keyboard's input hand the foreground on:
    // share its input state for the moment of the switch.
    const DWORD self = GetCurrentThreadId();
    // Gives 0 when no window is in front; then, or when this thread owns the front window, there
    // is no other thread to attach to.
    const DWORD front = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const bool attached = front != 0 && front != self && AttachThreadInput(self, front, TRUE);
    BringWindowToTop(window);
    SetForegroundWindow(window);
    if (attached)
        AttachThreadInput(self, front, FALSE);
    // Windows may refuse the switch, so the result is read back.
    return GetForegroundWindow() == window;
}
