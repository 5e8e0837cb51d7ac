#pragma once

#include <cstdint>
#include <string>

// A key of a key event as the keystroke editor records it.
struct KeyOfEvent {
    std::uint32_t virtualKey = 0;  // 0 when no code belongs to the key
    std::string name;
};

// The key of a key event as the window system reported it, read with the session's keyboard map:
// windowSystem is Qt's platform name ("xcb", "wayland"), the numbers are the Qt key event's
// nativeScanCode, nativeVirtualKey and nativeModifiers.
KeyOfEvent KeyOfNativeEvent(const std::string& windowSystem, std::uint32_t scanCode,
                            std::uint32_t virtualKey, std::uint32_t modifiers);
