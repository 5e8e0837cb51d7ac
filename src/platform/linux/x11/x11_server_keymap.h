#pragma once

#include <xkbcommon/xkbcommon.h>

// The keymap of the X server's core keyboard (DISPLAY), read through the XKB extension on a
// connection of its own; null when the server cannot be reached or has no XKB.
xkb_keymap* ReadX11ServerKeymap(xkb_context* context);
