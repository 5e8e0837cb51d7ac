#pragma once

// What the session bus tells about the desktop portal (org.freedesktop.portal.Desktop), read
// once at start-up. A version of 0 means the portal does not offer the interface.
struct PortalFacts {
    bool offered = false;  // the portal runs or the bus can start it
    unsigned remoteDesktopVersion = 0;
    bool remoteDesktopKeyboard = false;  // AvailableDeviceTypes has the keyboard
    unsigned globalShortcutsVersion = 0;
};

PortalFacts ReadPortalFacts();
