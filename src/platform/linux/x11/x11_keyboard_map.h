#pragma once

#include <X11/Xlib.h>

#include <string>

// The keyboard map as the server holds it right now. It is read afresh for each question: the
// connections of this layer do not follow map changes through events.
class CoreKeyboardMap {
  public:
    explicit CoreKeyboardMap(Display* display);
    ~CoreKeyboardMap();
    CoreKeyboardMap(const CoreKeyboardMap&) = delete;
    CoreKeyboardMap& operator=(const CoreKeyboardMap&) = delete;

    // The key code that carries the keysym, preferring the key where it needs no modifier; 0 when
    // no key carries it.
    KeyCode KeycodeFor(KeySym keysym) const;
    // The key code whose first keysym (no modifier, first group) is this one; 0 when none.
    KeyCode BaseKeycodeFor(KeySym keysym) const;
    // A key code with no keysym at all; 0 when there is none.
    KeyCode SpareKeycode() const;
    KeySym KeysymAt(KeyCode keycode, int index) const;
    bool Carries(KeyCode keycode, KeySym keysym) const;

  private:
    int minKeycode_ = 0;
    int maxKeycode_ = 0;
    int keysymsPerKeycode_ = 0;
    KeySym* keysyms_ = nullptr;
};

// The key code of the key that XKB names so ("AC01", "RALT"), or 0; and a key code's name, or "".
KeyCode KeycodeAtXkbName(Display* display, const std::string& name);
std::string XkbNameOfKeycode(Display* display, KeyCode keycode);

// The modifier bit (Mod1Mask, ...) that a key with this keysym sets, or 0.
unsigned ModifierMaskFor(Display* display, KeySym keysym);

// Whether Ctrl+Alt on the key that carries the keysym produces a console switch
// (XF86Switch_VT_n): the server acts on those itself and never delivers the key.
bool CtrlAltSwitchesConsole(Display* display, KeySym keysym);
