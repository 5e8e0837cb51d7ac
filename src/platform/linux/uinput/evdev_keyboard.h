#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <map>

// Types the keys of virtual-key codes as evdev key events (a press or release, then a report)
// written to a descriptor: the uinput device's, or a pipe's in tests. The key of each code is
// looked up in the keymap in force, so a letter is typed where the layout has it (Z is the key
// KEY_Y on a German keyboard). Not thread-safe: one caller at a time.
class EvdevKeyboard {
  public:
    // events: where the events go; lights: where the lock lights' states come from (EV_LED
    // events, read without waiting), or -1. Neither is owned; the keymap must outlive this object.
    EvdevKeyboard(int events, int lights, xkb_keymap* keymap);
    ~EvdevKeyboard();
    EvdevKeyboard(const EvdevKeyboard&) = delete;
    EvdevKeyboard& operator=(const EvdevKeyboard&) = delete;

    // One press or release of the key of a virtual-key code; a code without a key is skipped,
    // and so is the release of a code not held. A keypad digit types its digit: where the
    // lights say that Num Lock is off, Num Lock is pressed before its key and again after the
    // last keypad digit is let go.
    void Send(std::uint32_t virtualKey, bool release);

  private:
    void WriteKey(int code, bool pressed);
    void TapNumLock();
    void ReadLights();

    int events_;
    int lights_;
    xkb_keymap* keymap_;
    std::map<std::uint32_t, int> pressed_;  // the evdev code each held virtual-key code went down on
    int keypadDigitsHeld_ = 0;
    bool numLockTapped_ = false;  // turned on by us for the keypad digits held
    // As the lights last said. The kernel hands on changes only, and a new device's lights are
    // off: the console and the display servers light those that are on when they take it.
    bool numLockLit_ = false;
};
