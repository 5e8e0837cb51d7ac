/*
 * Turns a Wayland key code into a virtual-key code and a name for the key. KeyFromWaylandKeycode
 * fetches the seat's keymap over one shared connection and passes it to KeyFromXkbKeycode, which
 * reads the key's unmodified keysym and looks it up in the virtual-key table. Gaps in that answer
 * are filled in turn: a missing code from the key's position, a missing name from the character it
 * types.
 */
#include "platform/linux/wayland/wayland_key_names.h"

#include <mutex>

#include "platform/linux/wayland/seat_keymap.h"
#include "platform/linux/wayland/wayland_connection.h"

namespace {

bool IsKeypadKeysym(xkb_keysym_t keysym) {
    return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal;
}

// A key without a familiar name is named by the character it types, upper case where XKB knows
// one, else by its keysym's name.
std::string CharacterKeyName(xkb_keysym_t keysym) {
    xkb_keysym_t upper = xkb_keysym_to_upper(keysym);
    bool latin1 = (upper >= 0x20 && upper <= 0x7E) || (upper >= 0xA0 && upper <= 0xFF);
    // Keysyms from 0x01000000 up carry a Unicode code point in their low 24 bits, so 0x010020AC is
    // U+20AC.
    bool unicode = (upper & 0xFF000000) == 0x01000000;
    char text[64];
    if ((latin1 || unicode) && xkb_keysym_to_utf8(upper, text, sizeof text) > 0)
        return text;
    if (xkb_keysym_get_name(keysym, text, sizeof text) > 0)
        return text;
    return "";
}

xkb_keysym_t BaseKeysym(xkb_keymap* keymap, xkb_keycode_t keycode) {
    const xkb_keysym_t* keysyms = nullptr;
    int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, 0, 0, &keysyms);
    return count > 0 ? keysyms[0] : XKB_KEY_NoSymbol;
}

}  // namespace

KeyOfEvent KeyFromXkbKeycode(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_keysym_t typed) {
    if (!keymap)
        return {};
    xkb_keysym_t base = BaseKeysym(keymap, keycode);
    if (base == XKB_KEY_NoSymbol)
        return {};
    VirtualKey key = VirtualKeyForKeysym(base);
    KeyOfEvent result{key.code, key.name};
    // With Num Lock on, a key whose base is KP_Home types KP_7: the code then comes from KP_7
    // while the name stays that of KP_Home. A typed keysym without a code leaves the base code in
    // place.
    if (IsKeypadKeysym(base) && IsKeypadKeysym(typed)) {
        if (std::uint32_t typedCode = VirtualKeyForKeysym(typed).code)
            result.virtualKey = typedCode;
    }
    if (result.virtualKey == 0) {
        const char* position = xkb_keymap_key_get_name(keymap, keycode);
        result.virtualKey = VirtualKeyAtUsPosition(position ? position : "");
    }
    if (result.name.empty())
        result.name = CharacterKeyName(base);
    return result;
}

KeyOfEvent KeyFromWaylandKeycode(xkb_keycode_t keycode, xkb_keysym_t typed) {
    static std::mutex mutex;
    static auto* connection = new WaylandConnection;  // kept open for the program's lifetime
    static xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Held to the end because all callers share one connection and one context.
    std::lock_guard lock(mutex);
    if (!connection->Display() || !context)
        return {};
    xkb_keymap* keymap = ReadSeatKeymap(*connection, context);
    KeyOfEvent key = KeyFromXkbKeycode(keymap, keycode, typed);
    xkb_keymap_unref(keymap);
    return key;
}
