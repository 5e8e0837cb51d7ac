#include "platform/linux/wayland/virtual_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/linux/keysyms/virtual_keysyms.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/wayland/keymap_keys.h"
#include "platform/linux/wayland/seat_keymap.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace {

// Cut to 32 bits, the value wraps after about 49.7 days; the clock's starting point has no meaning
// to the receiver.
std::uint32_t Milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

VirtualKeyboard::~VirtualKeyboard() {
    for (const auto& [code, key] : pressed_.Held()) {
        zwp_virtual_keyboard_v1_key(keyboard_, Milliseconds(), key - kXkbEvdevOffset,
                                    WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    if (keyboard_)
        zwp_virtual_keyboard_v1_destroy(keyboard_);
    if (seat_)
        wl_seat_destroy(seat_);  // no listener: nothing more comes for it
    connection_.Roundtrip();
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

void VirtualKeyboard::Send(std::uint32_t virtualKey, bool release) {
    if (!Ready())
        return;
    std::optional<xkb_keycode_t> taken = pressed_.Take(
        virtualKey, release, [this](std::uint32_t code) -> std::optional<xkb_keycode_t> {
            const xkb_keycode_t found = KeycodeForVirtualKey(keymap_, code);
            return found == XKB_KEYCODE_INVALID ? std::nullopt : std::optional(found);
        });
    if (!taken)
        return;
    const xkb_keycode_t key = *taken;
    // A keypad digit goes down with Num Lock already on, and Num Lock goes off after it is up.
    const bool keypadDigit = IsKeypadDigitCode(virtualKey);
    if (keypadDigit && !release && keypadDigitsHeld_++ == 0)
        SendModifiers();
    zwp_virtual_keyboard_v1_key(
        keyboard_, Milliseconds(), key - kXkbEvdevOffset,
        release ? WL_KEYBOARD_KEY_STATE_RELEASED : WL_KEYBOARD_KEY_STATE_PRESSED);
    // The compositor takes the modifier state from us, not from the keys.
    xkb_state_update_key(state_, key, release ? XKB_KEY_UP : XKB_KEY_DOWN);
    if (keypadDigit && release)
        --keypadDigitsHeld_;
    SendModifiers();
    connection_.Roundtrip();
}

void VirtualKeyboard::SendModifiers() {
    // Num Lock is added only to what is sent; state_ never learns of it, so it vanishes once no
    // digit is held.
    const xkb_mod_mask_t locked = xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED) |
                                  (keypadDigitsHeld_ > 0 ? numLock_ : 0);
    zwp_virtual_keyboard_v1_modifiers(
        keyboard_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
        xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED), locked,
        xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
}

bool VirtualKeyboard::Ready() {
    if (tried_)
        return keyboard_ != nullptr;
    tried_ = true;
    auto* manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        connection_.Bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
    seat_ = static_cast<wl_seat*>(connection_.Bind(&wl_seat_interface, 5));
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!manager || !seat_ || !context_) {
        if (manager)
            zwp_virtual_keyboard_manager_v1_destroy(manager);
        return false;
    }
    keymap_ = ReadSeatKeymap(connection_, context_);
    if (!keymap_)
        keymap_ = KeymapFromEnvironment(context_);
    if (keymap_) {
        state_ = xkb_state_new(keymap_);
        const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_NUM);
        // As a mask, index 4 becomes 16; a keymap without Num Lock gives 0, which changes nothing
        // when combined.
        numLock_ = numLock == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << numLock;
        keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat_);
    }
    // The manager is needed only to create the keyboard, which lives on without it.
    zwp_virtual_keyboard_manager_v1_destroy(manager);
    // Keys sent before a keymap are a protocol error, so a keyboard whose upload failed is
    // discarded and later calls to Send do nothing.
    if (keyboard_ && !UploadKeymap()) {
        zwp_virtual_keyboard_v1_destroy(keyboard_);
        keyboard_ = nullptr;
    }
    return keyboard_ != nullptr && connection_.Roundtrip();
}

bool VirtualKeyboard::UploadKeymap() {
    char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text)
        return false;
    // The terminating zero is counted and sent as part of the text.
    std::size_t size = std::strlen(text) + 1;
    UniqueFd fd(memfd_create("zorvane-keymap", MFD_CLOEXEC));
    // A short write counts as failure, since the compositor would otherwise map more than the file
    // holds.
    bool written = fd.Get() >= 0 && write(fd.Get(), text, size) == static_cast<ssize_t>(size);
    std::free(text);
    if (!written)
        return false;
    // libwayland duplicates the descriptor when it queues the request, so closing ours on return
    // does no harm.
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd.Get(),
                                   static_cast<std::uint32_t>(size));
    return connection_.Roundtrip();
}
