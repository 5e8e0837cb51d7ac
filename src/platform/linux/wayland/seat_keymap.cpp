#include "platform/linux/wayland/seat_keymap.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "platform/linux/keysyms/console_layout.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/x11/x11_server_keymap.h"

namespace {

// What the seat's keyboard tells about itself; only the keymap is kept.
struct SeatKeyboard {
    // Borrowed from the caller for parsing the text; the keymap below is handed to the caller.
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    std::uint32_t capabilities = 0;
};

void OnCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
    auto* seat = static_cast<SeatKeyboard*>(data);
    seat->capabilities = capabilities;
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

void OnKeymap(void* data, wl_keyboard*, std::uint32_t format, int descriptor, std::uint32_t size) {
    // The descriptor belongs to the receiver; taking it first closes it on every return below.
    UniqueFd fd(descriptor);
    auto* seat = static_cast<SeatKeyboard*>(data);
    // A second keymap event is ignored, as overwriting the pointer would leak the first. An empty
    // mapping is not possible, hence the test of the size.
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0 || seat->keymap)
        return;
    // Private, because a compositor may send a descriptor that does not allow a shared mapping.
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.Get(), 0);
    if (text == MAP_FAILED)
        return;
    // The length stops at the terminating zero, or at size if there is none. Text that does not
    // parse leaves the keymap null.
    seat->keymap =
        xkb_keymap_new_from_buffer(seat->context, static_cast<const char*>(text),
                                   strnlen(static_cast<const char*>(text), size),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
}
void OnEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void OnLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnEnter,     OnLeave,
                                                OnKey,    OnModifiers, OnRepeatInfo};

}  // namespace

xkb_keymap* ReadSeatKeymap(WaylandConnection& connection, xkb_context* context) {
    // A seat object of its own, so that no listener outlives the keyboard's description.
    auto* seatObject = static_cast<wl_seat*>(connection.Bind(&wl_seat_interface, 5));
    if (!seatObject)
        return nullptr;
    SeatKeyboard seat{context};
    wl_seat_add_listener(seatObject, &kSeatListener, &seat);
    connection.Roundtrip();
    if (seat.capabilities & WL_SEAT_CAPABILITY_KEYBOARD) {
        wl_keyboard* keyboard = wl_seat_get_keyboard(seatObject);
        wl_keyboard_add_listener(keyboard, &kKeyboardListener, &seat);
        connection.Roundtrip();
        if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
            wl_keyboard_release(keyboard);
        else
            wl_keyboard_destroy(keyboard);
    }
    if (wl_seat_get_version(seatObject) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(seatObject);
    else
        wl_seat_destroy(seatObject);
    return seat.keymap;
}

DesktopKeymap::DesktopKeymap() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
    if (!context_)
        return;
    if (std::getenv("WAYLAND_DISPLAY")) {
        WaylandConnection connection;
        if (connection.Display())
            keymap_ = ReadSeatKeymap(connection, context_);
    }
    if (!keymap_ && std::getenv("DISPLAY"))
        keymap_ = ReadX11ServerKeymap(context_);
    if (!keymap_)
        keymap_ = ConsoleKeymap(context_);
}

DesktopKeymap::~DesktopKeymap() {
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}
