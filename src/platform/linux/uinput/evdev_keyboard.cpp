#include "platform/linux/uinput/evdev_keyboard.h"

#include <linux/input.h>
#include <unistd.h>

#include "platform/linux/keysyms/virtual_keysyms.h"
#include "platform/linux/wayland/keymap_keys.h"

namespace {

void WriteEvent(int fd, std::uint16_t type, std::uint16_t code, std::int32_t value) {
    input_event event{};
    event.type = type;
    event.code = code;
    event.value = value;
    // A keyboard that cannot take an event has gone; nothing is left to tell it.
    [[maybe_unused]] ssize_t written = write(fd, &event, sizeof event);
}

}  // namespace

EvdevKeyboard::EvdevKeyboard(int events, int lights, xkb_keymap* keymap)
    : events_(events), lights_(lights), keymap_(keymap) {}

EvdevKeyboard::~EvdevKeyboard() {
    for (const auto& [virtualKey, code] : pressed_)
        WriteKey(code, false);
    if (numLockTapped_)
        TapNumLock();
}

void EvdevKeyboard::Send(std::uint32_t virtualKey, bool release) {
    virtualKey &= 0xFF;
    const bool keypadDigit = IsKeypadDigitCode(virtualKey);
    if (release) {
        auto held = pressed_.find(virtualKey);
        if (held == pressed_.end())
            return;
        WriteKey(held->second, false);
        pressed_.erase(held);
        if (keypadDigit && --keypadDigitsHeld_ == 0 && numLockTapped_) {
            TapNumLock();
            numLockTapped_ = false;
        }
        return;
    }
    const xkb_keycode_t key = keymap_ ? KeycodeForVirtualKey(keymap_, virtualKey)
                                      : XKB_KEYCODE_INVALID;
    if (key == XKB_KEYCODE_INVALID || pressed_.contains(virtualKey))
        return;
    if (keypadDigit && keypadDigitsHeld_++ == 0) {
        ReadLights();
        if (!numLockLit_) {
            TapNumLock();
            numLockTapped_ = true;
        }
    }
    const int code = static_cast<int>(key - kXkbEvdevOffset);
    pressed_[virtualKey] = code;
    WriteKey(code, true);
}

void EvdevKeyboard::WriteKey(int code, bool pressed) {
    WriteEvent(events_, EV_KEY, static_cast<std::uint16_t>(code), pressed ? 1 : 0);
    WriteEvent(events_, EV_SYN, SYN_REPORT, 0);
}

void EvdevKeyboard::TapNumLock() {
    WriteKey(KEY_NUMLOCK, true);
    WriteKey(KEY_NUMLOCK, false);
}

// The kernel hands the device the lights that whoever reads it sets: the console's keyboard
// handler, the display server.
void EvdevKeyboard::ReadLights() {
    if (lights_ < 0)
        return;
    input_event event{};
    while (read(lights_, &event, sizeof event) == static_cast<ssize_t>(sizeof event)) {
        if (event.type == EV_LED && event.code == LED_NUML)
            numLockLit_ = event.value != 0;
    }
}
