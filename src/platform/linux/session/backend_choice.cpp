/*
 * Turns facts about the desktop session into one backend each for typing, windows and hot-keys,
 * with the reason for each. ChooseBackends first decides by the kind of session, then lets
 * ZORVANE_BACKENDS replace single decisions, and last derives the printed names from the final
 * values. Nothing is opened or contacted here, so the result depends on the given facts alone. A
 * capability for which nothing is found stays at None and gets only a reason, which
 * FrontWindowFollowing and DescribeBackends later pass on.
 */
#include "platform/linux/session/backend_choice.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr const char* kVirtualKeyboard = "zwp_virtual_keyboard_manager_v1";
constexpr const char* kForeignToplevel = "zwlr_foreign_toplevel_manager_v1";

// The name tables are read both ways: SetByName looks up what the user wrote, NameOf what is
// printed. Renaming an entry therefore also changes what ZORVANE_BACKENDS accepts.
struct TypingName {
    TypingBackend backend;
    const char* name;
};
constexpr TypingName kTypingNames[] = {
    {TypingBackend::None, "none"},
    {TypingBackend::X11XTest, "x11-xtest"},
    {TypingBackend::WaylandVirtualKeyboard, "wayland-virtual-keyboard"},
    {TypingBackend::PortalRemoteDesktop, "portal-remote-desktop"},
    {TypingBackend::Uinput, "uinput"}};

struct WindowName {
    WindowBackend backend;
    const char* name;
};
constexpr WindowName kWindowNames[] = {{WindowBackend::None, "none"},
                                       {WindowBackend::X11, "x11"},
                                       {WindowBackend::WlrForeignToplevel, "wlr-foreign-toplevel"},
                                       {WindowBackend::KWinScript, "kwin-script"}};

struct HotKeyName {
    HotKeyBackend backend;
    const char* name;
};
constexpr HotKeyName kHotKeyNames[] = {
    {HotKeyBackend::None, "none"},
    {HotKeyBackend::X11Grab, "x11-grab"},
    {HotKeyBackend::PortalGlobalShortcuts, "portal-global-shortcuts"}};

// The empty string comes back only for a value missing from its table, so a new backend needs an
// entry there as well as in the enum.
template <typename Names, typename Backend>
std::string NameOf(const Names& names, Backend backend) {
    for (const auto& entry : names) {
        if (entry.backend == backend)
            return entry.name;
    }
    return "";
}

// Sets backend to the entry of names called name; false when none is.
template <typename Names, typename Backend>
bool SetByName(const Names& names, const std::string& name, Backend& backend, Chosen& why) {
    // Without a match both backend and why keep what detection gave them; with one, the detected
    // reason is replaced.
    for (const auto& entry : names) {
        if (entry.name == name) {
            backend = entry.backend;
            why.reason = "set by ZORVANE_BACKENDS";
            return true;
        }
    }
    return false;
}

// An explicit "x11" outweighs WAYLAND_DISPLAY; other types, such as "tty" or an empty one, count
// as Wayland when that variable is set.
bool IsWaylandSession(const SessionFacts& facts) {
    return facts.waylandDisplay && facts.sessionType != "x11";
}

bool Offers(const SessionFacts& facts, const std::string& interface) {
    return std::ranges::find(facts.globals, interface) != facts.globals.end();
}

std::string RemoteDesktopReason(unsigned version) {
    std::string reason = "the desktop portal offers RemoteDesktop (version " +
                         std::to_string(version) + ") with a keyboard";
    if (version < 2)
        return reason + "; this version cannot keep the consent: the desktop asks at every start";
    return reason + "; the desktop asks once, its consent is kept in the data folder";
}

constexpr const char* kUinputTypes =
    "/dev/uinput can be opened: a keyboard of the kernel's own types wherever keyboards are read";

// The kernel's keyboard where nothing else types; false, with its problem added to the reason,
// when /dev/uinput cannot be opened.
bool TypeThroughUinput(const SessionFacts& facts, BackendChoice& choice, const std::string& why) {
    // On failure choice.typing is left alone, so the caller can still settle on another backend
    // while the reason already tells why uinput was passed over.
    if (!facts.uinputOpens) {
        choice.typingWhy.reason = why;
        if (!facts.uinputProblem.empty())
            choice.typingWhy.reason += "; " + facts.uinputProblem;
        return false;
    }
    choice.typing = TypingBackend::Uinput;
    choice.typingWhy.reason = why + "; " + kUinputTypes;
    return true;
}

// The portal's keyboard; where it asks at every start, the kernel's keyboard, which never asks,
// when it can be had.
void ChoosePortalTyping(const SessionFacts& facts, BackendChoice& choice) {
    // With version 1 and an openable /dev/uinput the result is Uinput; with version 1 and no
    // uinput it is the portal all the same, and the reason then carries the uinput problem too.
    // From version 2 on uinput is not considered.
    const unsigned version = facts.portal.remoteDesktopVersion;
    const std::string reason = RemoteDesktopReason(version);
    if (version >= 2) {
        choice.typing = TypingBackend::PortalRemoteDesktop;
        choice.typingWhy.reason = reason;
    } else if (!TypeThroughUinput(facts, choice, reason)) {
        // The reason is not set here because the failed TypeThroughUinput has just written it.
        choice.typing = TypingBackend::PortalRemoteDesktop;
    }
}

// Decided without a probe: an X11 session gets all three X11 backends, and only an override can
// change that.
void ChooseForX11(BackendChoice& choice) {
    choice.session = "x11";
    choice.typing = TypingBackend::X11XTest;
    choice.typingWhy.reason = "an X11 session: XTest types into every window";
    choice.windows = WindowBackend::X11;
    choice.windowsWhy.reason = "an X11 session: the window manager lists the windows";
    choice.hotKeys = HotKeyBackend::X11Grab;
    choice.hotKeysWhy.reason = "an X11 session: the keys are grabbed on the X server";
}

constexpr const char* kUnreachable =
    "the Wayland compositor (WAYLAND_DISPLAY) could not be reached";

void ChooseWaylandTyping(const SessionFacts& facts, BackendChoice& choice) {
    const PortalFacts& portal = facts.portal;
    // The first branch that fits wins, from the compositor's own protocol down to XTest, which
    // reaches X programs only.
    if (facts.compositorReached && Offers(facts, kVirtualKeyboard)) {
        choice.typing = TypingBackend::WaylandVirtualKeyboard;
        choice.typingWhy.reason = std::string("the compositor offers ") + kVirtualKeyboard;
    } else if (portal.remoteDesktopVersion > 0 && portal.remoteDesktopKeyboard) {
        // The portal is reached over the session bus, so it can serve even when the compositor
        // could not be reached.
        ChoosePortalTyping(facts, choice);
    } else if (!facts.compositorReached) {
        // Settled before the branches below, whose reasons say what the compositor lacks: only a
        // compositor that was reached can tell that.
        choice.typingWhy.reason = kUnreachable;
    } else if (facts.uinputOpens) {
        // The result can be ignored: uinputOpens was just checked, so this call succeeds.
        TypeThroughUinput(facts, choice,
                          std::string("the compositor offers no ") + kVirtualKeyboard +
                              " and the desktop portal no keyboard");
    } else if (facts.x11Display) {
        choice.typing = TypingBackend::X11XTest;
        choice.typingWhy.reason = std::string("the compositor offers no ") + kVirtualKeyboard +
                                  " and the desktop portal no keyboard: XTest through XWayland "
                                  "types only into X programs";
    } else {
        choice.typingWhy.reason = std::string("the compositor offers no ") + kVirtualKeyboard +
                                  ", the desktop portal no keyboard and there is no XWayland: "
                                  "keys cannot be typed";
    }
}

// The compositor's own protocol goes before the KWin script, so kwinOnBus matters only when that
// protocol is not offered. In the two branches without a backend the reason is the whole outcome,
// and FrontWindowFollowing repeats it.
void ChooseWaylandWindows(const SessionFacts& facts, BackendChoice& choice) {
    if (!facts.compositorReached) {
        choice.windowsWhy.reason = kUnreachable;
    } else if (Offers(facts, kForeignToplevel)) {
        choice.windows = WindowBackend::WlrForeignToplevel;
        choice.windowsWhy.reason = std::string("the compositor offers ") + kForeignToplevel;
    } else if (facts.kwinOnBus) {
        choice.windows = WindowBackend::KWinScript;
        choice.windowsWhy.reason = std::string("the compositor offers no ") + kForeignToplevel +
                                   "; KWin (org.kde.KWin) is on the session bus and runs our "
                                   "script that finds the windows";
    } else {
        choice.windowsWhy.reason = std::string("the compositor offers no ") + kForeignToplevel +
                                   " and KWin is not on the session bus: it does not show its "
                                   "windows to other programs";
    }
}

// compositorReached plays no part here, since neither the portal nor the X server is reached
// through the Wayland connection. Hot-keys can thus be available in a session where the window
// backend is None.
void ChooseWaylandHotKeys(const SessionFacts& facts, BackendChoice& choice) {
    if (facts.portal.globalShortcutsVersion > 0) {
        choice.hotKeys = HotKeyBackend::PortalGlobalShortcuts;
        choice.hotKeysWhy.reason = "the desktop portal offers GlobalShortcuts (version " +
                                   std::to_string(facts.portal.globalShortcutsVersion) +
                                   "): the desktop binds the keys";
    } else if (facts.x11Display) {
        choice.hotKeys = HotKeyBackend::X11Grab;
        choice.hotKeysWhy.reason = "XWayland: the keys fire only while an X program has the focus";
    } else {
        choice.hotKeysWhy.reason =
            "a Wayland session without XWayland or the desktop portal's GlobalShortcuts";
    }
}

// Each of the three writes only its own fields and reads none of the others', so their order does
// not matter.
void ChooseForWayland(const SessionFacts& facts, BackendChoice& choice) {
    choice.session = "wayland";
    ChooseWaylandTyping(facts, choice);
    ChooseWaylandWindows(facts, choice);
    ChooseWaylandHotKeys(facts, choice);
}

// Applies "typing=NAME,windows=NAME,hotkeys=NAME"; names that are not known are reported, not
// followed.
void ApplyOverrides(const std::string& overrides, BackendChoice& choice) {
    // For "typing=uinput,,windows=foo" typing becomes uinput, the empty item is skipped, and
    // "windows=foo" is added to the problems while the detected window backend stays. Items apply
    // from left to right, so of two for the same capability the later known one wins.
    std::istringstream items(overrides);
    std::string item;
    while (std::getline(items, item, ',')) {
        if (item.empty())
            continue;
        // An item without "=" is taken whole as the capability, since substr(0, npos) returns all
        // of it, and gets an empty name. No table has an empty name, so a bare "typing" is
        // reported.
        std::size_t equals = item.find('=');
        std::string capability = item.substr(0, equals);
        std::string name = equals == std::string::npos ? "" : item.substr(equals + 1);
        bool known = false;
        // Names are compared exactly and spaces are not trimmed: in "typing=none, windows=x11" the
        // second item starts with a space and is reported as unknown.
        if (capability == "typing")
            known = SetByName(kTypingNames, name, choice.typing, choice.typingWhy);
        else if (capability == "windows")
            known = SetByName(kWindowNames, name, choice.windows, choice.windowsWhy);
        else if (capability == "hotkeys")
            known = SetByName(kHotKeyNames, name, choice.hotKeys, choice.hotKeysWhy);
        if (!known)
            choice.problems.push_back("ZORVANE_BACKENDS: \"" + item +
                                      "\" names no known backend; ignored");
    }
}

}  // namespace

BackendChoice ChooseBackends(const SessionFacts& facts) {
    BackendChoice choice;
    // Wayland is asked about first because DISPLAY is commonly set there too, for XWayland;
    // testing x11Display first would take such a session for X11.
    if (IsWaylandSession(facts)) {
        ChooseForWayland(facts, choice);
    } else if (facts.x11Display) {
        ChooseForX11(choice);
    } else {
        choice.session = "none";
        const std::string reason = "no desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        choice.windowsWhy.reason = reason;
        choice.hotKeysWhy.reason = reason;
        // The kernel's keyboard needs no display server, so typing may work even here. A false
        // result needs no handling: typing stays None and the reason is already written.
        TypeThroughUinput(facts, choice, reason);
    }
    // Overrides come after detection, so that they win, and before the names below, which must
    // describe the final values. They are not checked against the facts: "typing=x11-xtest" is
    // followed in a Wayland session too.
    ApplyOverrides(facts.overrides, choice);
    choice.typingWhy.name = NameOf(kTypingNames, choice.typing);
    choice.windowsWhy.name = NameOf(kWindowNames, choice.windows);
    choice.hotKeysWhy.name = NameOf(kHotKeyNames, choice.hotKeys);
    // Copied whichever typing backend was chosen, so the version is there as well when an override
    // asks for the portal.
    choice.remoteDesktopVersion = facts.portal.remoteDesktopVersion;
    choice.uinputProblem = facts.uinputProblem;
    return choice;
}

Chosen FrontWindowFollowing(const BackendChoice& choice) {
    // Goes by the final window backend, overrides included. The switch has no default, which lets
    // a compiler point out a backend added to the enum but not handled here.
    switch (choice.windows) {
        case WindowBackend::X11:
            return {"x11-active-window",
                    "the window manager's _NET_ACTIVE_WINDOW on the root window"};
        case WindowBackend::WlrForeignToplevel:
            return {"wlr-foreign-toplevel",
                    std::string("the activated state of ") + kForeignToplevel};
        case WindowBackend::KWinScript:
            return {"kwin-script", "a KWin script reports each window KWin activates"};
        case WindowBackend::None:
            break;
    }
    return {"none", choice.windowsWhy.reason};
}

std::string DescribeBackends(const BackendChoice& choice) {
    std::string text = "session: " + choice.session + "\n";
    // A line reads, for example, "typing: uinput (set by ZORVANE_BACKENDS)". Each line ends in a
    // newline, and the ignored overrides follow last.
    text += "typing: " + choice.typingWhy.name + " (" + choice.typingWhy.reason + ")\n";
    text += "windows: " + choice.windowsWhy.name + " (" + choice.windowsWhy.reason + ")\n";
    const Chosen front = FrontWindowFollowing(choice);
    text += "front window: " + front.name + " (" + front.reason + ")\n";
    for (const std::string& problem : choice.problems)
        text += problem + "\n";
    return text;
}
