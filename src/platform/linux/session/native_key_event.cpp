// Key events on Linux: an X server's keycode and state, or a Wayland seat's keycode and keysym.

#include "platform/native_key_event.h"

#include "platform/linux/wayland/wayland_key_names.h"
#include "platform/linux/x11/x11_key_names.h"

KeyOfEvent KeyOfNativeEvent(const std::string& windowSystem, std::uint32_t scanCode,
                            std::uint32_t virtualKey, std::uint32_t modifiers) {
    if (windowSystem.starts_with("wayland"))
        return KeyFromWaylandKeycode(scanCode, virtualKey);
    return KeyFromKeycode(scanCode, modifiers);
}
