#pragma once

#include <systemd/sd-bus.h>

// The desktop entry's id (net.zorvane.Zorvane.desktop), under which the desktop portal files
// this program's consent and shortcuts.
inline constexpr char kDesktopAppId[] = "net.zorvane.Zorvane";

// Tells the desktop portal, once per bus connection and before that connection's first portal
// call, which application it belongs to (org.freedesktop.host.portal.Registry,
// xdg-desktop-portal 1.19 and later). Without it a program that is not sandboxed is filed under
// an empty id. Portals without the interface are left alone. Call it on the bus's thread.
void RegisterWithPortal(sd_bus* bus);
