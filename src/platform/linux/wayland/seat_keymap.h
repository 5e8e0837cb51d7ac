#pragma once

#include <xkbcommon/xkbcommon.h>

#include "platform/linux/wayland/wayland_connection.h"

// The keymap of the seat's keyboard, read from its wl_keyboard on the connection; null when the
// seat has no keyboard or sends no XKB keymap.
xkb_keymap* ReadSeatKeymap(WaylandConnection& connection, xkb_context* context);

// The keymap in force, that keys are typed with: the seat's own when the compositor
// (WAYLAND_DISPLAY) can be reached, else the X server's (DISPLAY), else the system's layout
// (/etc/default/keyboard, as on the console), with XKB_DEFAULT_LAYOUT and friends for what it does
// not say. Read once, at construction; read-only afterwards, so any thread may look keys up in it.
class DesktopKeymap {
  public:
    DesktopKeymap();
    ~DesktopKeymap();
    DesktopKeymap(const DesktopKeymap&) = delete;
    DesktopKeymap& operator=(const DesktopKeymap&) = delete;

    xkb_keymap* Get() const { return keymap_; }  // null when there is none

  private:
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
};
