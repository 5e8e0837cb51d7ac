/*
 * Answers questions about the server's keyboard map: which key carries a keysym, which key sits at
 * an XKB position, which modifier a key is bound to. CoreKeyboardMap takes a snapshot when
 * constructed and searches it without further requests, so a map changed later needs a new object.
 * The free functions ask the server afresh at each call. Key code 0, which X never assigns to a
 * key, means that nothing was found.
 */
#include "platform/linux/x11/x11_keyboard_map.h"

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstring>
#include <vector>

CoreKeyboardMap::CoreKeyboardMap(Display* display) {
    XDisplayKeycodes(display, &minKeycode_, &maxKeycode_);
    keysyms_ = XGetKeyboardMapping(display, static_cast<KeyCode>(minKeycode_),
                                   maxKeycode_ - minKeycode_ + 1, &keysymsPerKeycode_);
    if (!keysyms_) {
        // A width of 0 makes KeysymAt refuse each index, so the null table is never read.
        keysymsPerKeycode_ = 0;
    }
}

CoreKeyboardMap::~CoreKeyboardMap() {
    if (keysyms_) {
        XFree(keysyms_);
    }
}

KeySym CoreKeyboardMap::KeysymAt(KeyCode keycode, int index) const {
    if (keycode < minKeycode_ || keycode > maxKeycode_ || index < 0 ||
        index >= keysymsPerKeycode_) {
        return NoSymbol;
    }
    // The table is one row of keysyms per key code, starting at the lowest code. With a minimum of
    // 8 and 7 keysyms per key, key code 10 at index 1 is entry (10 - 8) * 7 + 1 = 15.
    return keysyms_[(keycode - minKeycode_) * keysymsPerKeycode_ + index];
}

bool CoreKeyboardMap::Carries(KeyCode keycode, KeySym keysym) const {
    for (int index = 0; index < keysymsPerKeycode_; ++index) {
        if (KeysymAt(keycode, index) == keysym) {
            return true;
        }
    }
    return false;
}

KeyCode CoreKeyboardMap::KeycodeFor(KeySym keysym) const {
    if (keysym == NoSymbol) {
        return 0;
    }
    // The index is the outer loop, so a key that has the keysym at a lower level wins over one
    // with a smaller key code that has it at a higher level.
    for (int index = 0; index < keysymsPerKeycode_; ++index) {
        for (int keycode = minKeycode_; keycode <= maxKeycode_; ++keycode) {
            if (KeysymAt(static_cast<KeyCode>(keycode), index) == keysym) {
                return static_cast<KeyCode>(keycode);
            }
        }
    }
    return 0;
}

KeyCode CoreKeyboardMap::BaseKeycodeFor(KeySym keysym) const {
    // An int counter, because a KeyCode has eight bits and would wrap from 255 to 0 and never pass
    // a maximum of 255.
    for (int keycode = minKeycode_; keysym != NoSymbol && keycode <= maxKeycode_; ++keycode) {
        if (KeysymAt(static_cast<KeyCode>(keycode), 0) == keysym) {
            return static_cast<KeyCode>(keycode);
        }
    }
    return 0;
}

KeyCode CoreKeyboardMap::SpareKeycode() const {
    // From the top: the low key codes belong to real keys, the high ones rarely do.
    for (int keycode = maxKeycode_; keycode >= minKeycode_; --keycode) {
        bool empty = true;
        for (int index = 0; index < keysymsPerKeycode_ && empty; ++index) {
            empty = KeysymAt(static_cast<KeyCode>(keycode), index) == NoSymbol;
        }
        if (empty) {
            return static_cast<KeyCode>(keycode);
        }
    }
    return 0;
}

namespace {

// The four-letter XKB key names, indexed by key code; empty when the server gives none.
std::vector<std::string> XkbKeyNames(Display* display) {
    std::vector<std::string> names;
    XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (!keyboard) {
        return names;
    }
    if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names &&
        keyboard->names->keys) {
        // One entry more than the highest key code, so that the code itself is the index; entries
        // below the lowest code stay empty.
        names.resize(keyboard->max_key_code + 1);
        for (int keycode = keyboard->min_key_code; keycode <= keyboard->max_key_code; ++keycode) {
            const char* name = keyboard->names->keys[keycode].name;
            // A four-letter name fills its field and leaves no room for a terminating zero, hence
            // the bounded length.
            names[keycode] = std::string(name, strnlen(name, XkbKeyNameLength));
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return names;
}

}  // namespace

KeyCode KeycodeAtXkbName(Display* display, const std::string& name) {
    // Codes without a name are stored as empty strings, so an empty name would match the first of
    // them.
    if (name.empty()) {
        return 0;
    }
    std::vector<std::string> names = XkbKeyNames(display);
    for (std::size_t keycode = 0; keycode < names.size(); ++keycode) {
        if (names[keycode] == name) {
            return static_cast<KeyCode>(keycode);
        }
    }
    return 0;
}

std::string XkbNameOfKeycode(Display* display, KeyCode keycode) {
    std::vector<std::string> names = XkbKeyNames(display);
    return keycode < names.size() ? names[keycode] : "";
}

// Finds the lowest of the eight modifiers that has a key carrying the keysym, at whatever level,
// and returns its bit, or 0 if there is none. Num Lock on modifier 4, for example, gives 1 << 4 =
// 0x10, which is Mod2Mask.
unsigned ModifierMaskFor(Display* display, KeySym keysym) {
    XModifierKeymap* modifiers = XGetModifierMapping(display);
    if (!modifiers) {
        return 0;
    }
    CoreKeyboardMap map(display);
    unsigned mask = 0;
    for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
        for (int k = 0; k < modifiers->max_keypermod; ++k) {
            // The map holds max_keypermod slots for each modifier; unused slots are 0.
            KeyCode keycode = modifiers->modifiermap[modifier * modifiers->max_keypermod + k];
            if (keycode != 0 && map.Carries(keycode, keysym)) {
                mask = 1u << modifier;
                break;
            }
        }
    }
    XFreeModifiermap(modifiers);
    return mask;
}

bool CtrlAltSwitchesConsole(Display* display, KeySym keysym) {
    KeyCode keycode = CoreKeyboardMap(display).KeycodeFor(keysym);
    if (keycode == 0) {
        return false;
    }
    XkbDescPtr keyboard = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!keyboard) {
        return false;
    }
    unsigned altMask = ModifierMaskFor(display, XK_Alt_L);
    unsigned modifiersUsed = 0;
    KeySym produced = NoSymbol;
    // Has XKB translate the key as if Ctrl and Alt were held, and looks at the keysym that
    // results. A map that switches consoles gives XF86Switch_VT_9 for Ctrl+Alt+F9, while one that
    // leaves the key free gives a keysym outside the range tested below.
    bool translated = XkbTranslateKeyCode(
        keyboard, keycode, ControlMask | (altMask ? altMask : Mod1Mask), &modifiersUsed, &produced);
    XkbFreeKeyboard(keyboard, 0, True);
    return translated && produced >= XF86XK_Switch_VT_1 && produced <= XF86XK_Switch_VT_12;
}
