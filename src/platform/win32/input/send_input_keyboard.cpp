/*
 * Turns a virtual-key code and a press-or-release choice into one keyboard INPUT record and
 * injects it into the system's input.
 */
#include "platform/win32/input/send_input_keyboard.h"

#include <windows.h>

bool SendInputKeyboard::IsExtended(std::uint8_t virtualKey) {
    switch (virtualKey) {
        case VK_RCONTROL:
        case VK_RMENU:
        case VK_INSERT:
        case VK_DELETE:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_NUMLOCK:
        case VK_DIVIDE:
        case VK_SNAPSHOT:
        case VK_CANCEL:
        case VK_LWIN:
        case VK_RWIN:
        case VK_APPS:
            return true;
        default:
            return false;
    }
}

void SendInputKeyboard::SendKeyEvent(std::uint32_t virtualKey, bool release) {
    // Only the low byte counts: 0x125 is sent as 0x25, VK_LEFT.
    const auto key = static_cast<std::uint8_t>(virtualKey & 0xFF);
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    // The mapped scan code carries no extended prefix, so the flag below has to tell right Ctrl
    // from left Ctrl.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags =
        (release ? KEYEVENTF_KEYUP : 0) | (IsExtended(key) ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &input, sizeof input);
}
