#include "platform/linux/x11/x11_xtest_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <mutex>

#include "platform/linux/keysyms/virtual_keysyms.h"
#include "platform/linux/x11/x11_keyboard_map.h"

namespace {
// Two connections of this process must not pick the same spare key code.
std::mutex g_spareKeycodeMutex;

bool IsKeypadDigit(KeySym keysym) {
    return keysym >= XK_KP_0 && keysym <= XK_KP_9;
}

// Whether Num Lock is locked on the server's keyboard now.
bool NumLockOn(Display* display) {
    const unsigned mask = ModifierMaskFor(display, XK_Num_Lock);
    XkbStateRec state;
    return mask != 0 && XkbGetState(display, XkbUseCoreKbd, &state) == Success &&
           (state.locked_mods & mask) != 0;
}
}  // namespace

XTestKeyboard::~XTestKeyboard() {
    Display* display = reserved_.empty() ? nullptr : display_.Get();
    if (!display) {
        return;
    }
    std::lock_guard lock(g_spareKeycodeMutex);
    CoreKeyboardMap map(display);
    for (auto [keycode, keysym] : reserved_) {
        if (map.KeysymAt(keycode, 0) == keysym) {
            KeySym none = NoSymbol;
            XChangeKeyboardMapping(display, keycode, 1, &none, 1);
        }
    }
    XSync(display, False);
}

void XTestKeyboard::Send(std::uint32_t virtualKey, bool release) {
    Display* display = display_.Get();
    if (!display) {
        return;
    }
    if (!xtestChecked_) {
        int eventBase, errorBase, major, minor;
        xtestPresent_ = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
        xtestChecked_ = true;
    }
    if (!xtestPresent_) {
        return;
    }
    virtualKey &= 0xFF;
    KeyCode keycode = 0;
    auto held = pressed_.find(virtualKey);
    if (release && held != pressed_.end()) {
        keycode = held->second;
        pressed_.erase(held);
    } else {
        keycode = KeycodeFor(virtualKey);
        if (!release && keycode != 0) {
            pressed_[virtualKey] = keycode;
        }
    }
    if (keycode != 0) {
        XTestFakeKeyEvent(display, keycode, release ? False : True, CurrentTime);
        XFlush(display);
    }
    display_.DiscardEvents();
}

KeyCode XTestKeyboard::KeycodeFor(std::uint32_t virtualKey) {
    KeySym keysym = KeysymForVirtualKey(virtualKey);
    if (keysym == NoSymbol) {
        return 0;
    }
    // The key that types the keysym without a modifier; else the key at the code's place on a
    // US keyboard (the code of a letter or sign this layout has elsewhere or not at all); else
    // any key that carries the keysym.
    Display* display = display_.Get();
    CoreKeyboardMap map(display);
    if (KeyCode keycode = map.BaseKeycodeFor(keysym)) {
        return keycode;
    }
    // A keypad digit is the keypad key's second level, which only Num Lock reaches; without it
    // the key would type KP_Home and the like, so a key of its own types the digit.
    if (IsKeypadDigit(keysym) && !NumLockOn(display)) {
        return BindSpareKeycode(display, keysym);
    }
    if (KeyCode keycode = KeycodeAtXkbName(display, UsKeyPosition(virtualKey))) {
        return keycode;
    }
    if (KeyCode keycode = map.KeycodeFor(keysym)) {
        return keycode;
    }
    if (KeyCode keycode = map.KeycodeFor(SubstituteKeysym(keysym))) {
        return keycode;
    }
    return BindSpareKeycode(display, keysym);
}

KeyCode XTestKeyboard::BindSpareKeycode(Display* display, KeySym keysym) {
    std::lock_guard lock(g_spareKeycodeMutex);
    CoreKeyboardMap map(display);  // read again: another connection may have bound one meanwhile
    if (KeyCode keycode = map.BaseKeycodeFor(keysym)) {
        return keycode;
    }
    KeyCode spare = map.SpareKeycode();
    if (spare == 0) {
        return 0;
    }
    XChangeKeyboardMapping(display, spare, 1, &keysym, 1);
    XSync(display, False);
    reserved_.emplace_back(spare, keysym);
    return spare;
}
