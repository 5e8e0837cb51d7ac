#include "platform/linux/x11/x11_server_keymap.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <cstdint>

xkb_keymap* ReadX11ServerKeymap(xkb_context* context) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xkb_keymap* keymap = nullptr;
    if (!xcb_connection_has_error(connection) &&
        xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                    XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                    nullptr, nullptr)) {
        const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
        if (device >= 0)
            keymap = xkb_x11_keymap_new_from_device(context, connection, device,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    xcb_disconnect(connection);
    return keymap;
}
