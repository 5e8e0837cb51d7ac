#pragma once

#include <xkbcommon/xkbcommon.h>

#include "platform/linux/wayland/wayland_connection.h"

// The keymap of the seat's keyboard, as the compositor sends it to every client; null when the
// seat has no keyboard. The caller owns it (xkb_keymap_unref).
xkb_keymap* ReadSeatKeymap(WaylandConnection& connection, xkb_context* context);
