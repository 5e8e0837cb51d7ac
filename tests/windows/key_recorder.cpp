// A Windows window that says what it gets, one line each on standard output: "ready" once it is
// shown, "focus" when the keyboard enters it, "down VK" / "up VK" for each key (" ext" appended
// for an extended key).
//
// key_recorder.exe CLASS TITLE

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace {

void Say(const char* format, unsigned value = 0, bool extended = false) {
    std::printf(format, value);
    std::printf("%s\n", extended ? " ext" : "");
    std::fflush(stdout);
}

LRESULT CALLBACK OnMessage(HWND window, UINT message, WPARAM w, LPARAM l) {
    const bool extended = (l >> 24) & 1;
    switch (message) {
        case WM_SETFOCUS:
            Say("focus");
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            Say("down %u", static_cast<unsigned>(w), extended);
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            Say("up %u", static_cast<unsigned>(w), extended);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, w, l);
    }
}

std::wstring Wide(const char* text) {
    std::wstring wide;
    for (; *text; ++text)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return wide;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    _setmode(_fileno(stdout), _O_BINARY);  // lines end as on Linux
    const std::wstring windowClass = Wide(argv[1]), title = Wide(argv[2]);
    WNDCLASSW kind{};
    kind.lpfnWndProc = OnMessage;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = windowClass.c_str();
    RegisterClassW(&kind);
    HWND window = CreateWindowExW(0, windowClass.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 100,
                                  100, 300, 200, nullptr, nullptr, kind.hInstance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    Say("ready");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
