/*
 * Works out the virtual-key code and name for an X key event. The public KeyFromKeycode serializes
 * callers on one shared connection and passes it to the overload above it, which reads the key's
 * first two levels from the server's map. The plain level decides code and name, the shifted level
 * can replace the code on the keypad, and the key's position or its character fills what the table
 * lacks.
 */
#include "platform/linux/x11/x11_key_names.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <mutex>

#include "platform/linux/keysyms/virtual_keysyms.h"
#include "platform/linux/x11/x11_display.h"
#include "platform/linux/x11/x11_keyboard_map.h"

namespace {

// Encodes one code point as one to four bytes: 0xE9 becomes 0xC3 0xA9, its top bits in the lead
// byte and six bits in each byte that follows.
std::string Utf8(std::uint32_t codePoint) {
    std::string text;
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return text;
}

// A key without a familiar name is named by the character it types, upper case where XKB
// knows one, else by its keysym's name.
std::string CharacterKeyName(KeySym keysym) {
    KeySym lower = NoSymbol, upper = NoSymbol;
    XConvertCase(keysym, &lower, &upper);
    if ((upper >= 0x20 && upper <= 0x7E) || (upper >= 0xA0 && upper <= 0xFF)) {
        return Utf8(static_cast<std::uint32_t>(upper));  // Latin-1 keysyms are their code point
    }
    // Unicode keysyms are the code point plus 0x01000000, so 0x010020AC gives U+20AC.
    if ((upper & 0xFF000000) == 0x01000000) {
        return Utf8(static_cast<std::uint32_t>(upper & 0x00FFFFFF));
    }
    const char* name = XKeysymToString(keysym);
    return name ? name : "";
}

bool IsKeypadKeysym(KeySym keysym) {
    return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}

KeyOfEvent KeyFromKeycode(Display* display, unsigned keycode, unsigned state) {
    XkbDescPtr keyboard = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!keyboard) {
        return {};
    }
    KeySym base = NoSymbol, shifted = NoSymbol;
    // The key code comes from the caller, so it is checked against the map's range before it is
    // used as an index. A key without groups has no keysyms to read.
    if (keycode >= keyboard->min_key_code && keycode <= keyboard->max_key_code &&
        XkbKeyNumGroups(keyboard, keycode) > 0) {
        base = XkbKeySymEntry(keyboard, keycode, 0, 0);
        if (XkbKeyGroupWidth(keyboard, keycode, 0) > 1) {
            shifted = XkbKeySymEntry(keyboard, keycode, 1, 0);
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    if (base == NoSymbol) {
        return {};
    }

    VirtualKey key = VirtualKeyForKeysym(base);
    KeyOfEvent result{key.code, key.name};
    bool numLockOn = (state & ModifierMaskFor(display, XK_Num_Lock)) != 0;
    // On a key with KP_Home plain and KP_7 shifted, Num Lock selects the second level, so the code
    // comes from KP_7. Shift undoes that, and the base code stays. If no modifier carries Num
    // Lock, its mask is 0 and it counts as off.
    if (IsKeypadKeysym(base) && IsKeypadKeysym(shifted) && numLockOn && !(state & ShiftMask)) {
        if (std::uint32_t digitCode = VirtualKeyForKeysym(shifted).code) {
            result.virtualKey = digitCode;
        }
    }
    if (result.virtualKey == 0) {
        result.virtualKey =
            VirtualKeyAtUsPosition(XkbNameOfKeycode(display, static_cast<KeyCode>(keycode)));
    }
    if (result.name.empty()) {
        result.name = CharacterKeyName(base);
    }
    return result;
}

}  // namespace

KeyOfEvent KeyFromKeycode(unsigned keycode, unsigned state) {
    static std::mutex mutex;
    static auto* connection = new X11Display;  // kept open for the program's lifetime
    // Covers the whole lookup, since Get may close and reopen the shared display.
    std::lock_guard lock(mutex);
    Display* display = connection->Get();
    if (!display) {
        return {};
    }
    KeyOfEvent key = KeyFromKeycode(display, keycode, state);
    connection->DiscardEvents();
    return key;
}
