// Key events on Windows: the key message's virtual-key code, and the key's name from its scan code
// and extended-key flag, as the system's keyboard layout names it.

#include "platform/native_key_event.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

KeyOfEvent KeyOfNativeEvent(const std::string&, std::uint32_t scanCode, std::uint32_t virtualKey,
                            std::uint32_t) {
    // Qt's native scan code is bits 16 to 24 of the key message's lParam: the scan code and,
    // above it, the extended-key flag. GetKeyNameTextW wants them where the message has them,
    // with no other bit (bit 25 would make left and right keys one).
    const LONG keyBits =
        static_cast<LONG>(((scanCode & 0xFFu) << 16) | ((scanCode & 0x100u) << 16));
    wchar_t name[256] = {};
    const int length = GetKeyNameTextW(keyBits, name, 256);
    return {virtualKey, length > 0 ? Narrow(std::wstring_view(name, length)) : std::string()};
}
