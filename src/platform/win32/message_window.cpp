/*
 * Registers a window class for the given procedure and creates an invisible window of it under
 * HWND_MESSAGE.
 */
#include "platform/win32/message_window.h"

HWND MakeMessageWindow(const wchar_t* className, WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    // A registered class keeps its first procedure, so one className must go with one procedure.
    RegisterClassExW(&windowClass);  // fails harmlessly once the class is registered
    return CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                           nullptr);
}
