#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/portal/portal_facts.h"
#include "platform/session_choice.h"

// What start-up learns about the desktop session, once: its kind and, in a Wayland session, the
// compositor's globals.
struct SessionFacts {
    bool x11Display = false;      // DISPLAY is set
    bool waylandDisplay = false;  // WAYLAND_DISPLAY is set
    std::string sessionType;      // XDG_SESSION_TYPE ("x11", "wayland", "tty", ...)
    bool compositorReached = false;
    std::vector<std::string> globals;  // the interfaces the compositor offers
    std::string overrides;             // ZORVANE_BACKENDS: "typing=NAME,windows=NAME"
    bool kwinOnBus = false;            // org.kde.KWin is on the session bus
    PortalFacts portal;  // read from the session bus in a Wayland session (or for an override)
    bool uinputOpens = false;  // /dev/uinput opened for writing (tried outside an X11 session)
    std::string uinputProblem;  // why it did not, with the remedy
};

enum class TypingBackend { None, X11XTest, WaylandVirtualKeyboard, PortalRemoteDesktop, Uinput };
enum class WindowBackend { None, X11, WlrForeignToplevel, KWinScript };
enum class HotKeyBackend { None, X11Grab, PortalGlobalShortcuts };

struct BackendChoice {
    std::string session;  // "x11", "wayland" or "none"
    TypingBackend typing = TypingBackend::None;
    Chosen typingWhy;
    WindowBackend windows = WindowBackend::None;
    Chosen windowsWhy;
    HotKeyBackend hotKeys = HotKeyBackend::None;
    Chosen hotKeysWhy;                  // the desktop program's group hot-keys
    unsigned remoteDesktopVersion = 0;  // of the portal, for the typing session
    std::string uinputProblem;          // why /dev/uinput did not open, when it was tried
    std::vector<std::string> problems;  // overrides that could not be followed
};

// Picks a backend for each capability: an X11 session gets the X11 backends; a Wayland session
// gets what its compositor and the desktop portal offer; the kernel's virtual keyboard (uinput)
// types where nothing else can, or only after asking at every start. ZORVANE_BACKENDS overrides
// the choice per capability (names: typing x11-xtest, wayland-virtual-keyboard,
// portal-remote-desktop, uinput, none; windows x11, wlr-foreign-toplevel, kwin-script, none;
// hotkeys x11-grab, portal-global-shortcuts, none).
BackendChoice ChooseBackends(const SessionFacts& facts);

// How the window in front is followed, after the window backend: its name and why, or why it
// cannot be (name "none").
Chosen FrontWindowFollowing(const BackendChoice& choice);

// The lines --diagnose prints: the session, then each capability's backend and why.
std::string DescribeBackends(const BackendChoice& choice);
