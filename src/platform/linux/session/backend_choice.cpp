#include "platform/linux/session/backend_choice.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr const char* kVirtualKeyboard = "zwp_virtual_keyboard_manager_v1";
constexpr const char* kForeignToplevel = "zwlr_foreign_toplevel_manager_v1";

struct TypingName {
    TypingBackend backend;
    const char* name;
};
constexpr TypingName kTypingNames[] = {
    {TypingBackend::None, "none"},
    {TypingBackend::X11XTest, "x11-xtest"},
    {TypingBackend::WaylandVirtualKeyboard, "wayland-virtual-keyboard"}};

struct WindowName {
    WindowBackend backend;
    const char* name;
};
constexpr WindowName kWindowNames[] = {{WindowBackend::None, "none"},
                                       {WindowBackend::X11, "x11"},
                                       {WindowBackend::WlrForeignToplevel, "wlr-foreign-toplevel"},
                                       {WindowBackend::KWinScript, "kwin-script"}};

template <typename Names, typename Backend>
std::string NameOf(const Names& names, Backend backend) {
    for (const auto& entry : names) {
        if (entry.backend == backend)
            return entry.name;
    }
    return "";
}

bool IsWaylandSession(const SessionFacts& facts) {
    return facts.waylandDisplay && facts.sessionType != "x11";
}

bool Offers(const SessionFacts& facts, const std::string& interface) {
    return std::ranges::find(facts.globals, interface) != facts.globals.end();
}

void ChooseForX11(BackendChoice& choice) {
    choice.session = "x11";
    choice.typing = TypingBackend::X11XTest;
    choice.typingWhy.reason = "an X11 session: XTest types into every window";
    choice.windows = WindowBackend::X11;
    choice.windowsWhy.reason = "an X11 session: the window manager lists the windows";
    choice.hotKeysWhy = {"x11-grab", "an X11 session: the keys are grabbed on the X server"};
}

void ChooseForWayland(const SessionFacts& facts, BackendChoice& choice) {
    choice.session = "wayland";
    std::string unreachable = "the Wayland compositor (WAYLAND_DISPLAY) could not be reached";
    if (!facts.compositorReached) {
        choice.typingWhy.reason = unreachable;
    } else if (Offers(facts, kVirtualKeyboard)) {
        choice.typing = TypingBackend::WaylandVirtualKeyboard;
        choice.typingWhy.reason = std::string("the compositor offers ") + kVirtualKeyboard;
    } else if (facts.x11Display) {
        choice.typing = TypingBackend::X11XTest;
        choice.typingWhy.reason = std::string("the compositor offers no ") + kVirtualKeyboard +
                                  ": XTest through XWayland types only into X programs";
    } else {
        choice.typingWhy.reason = std::string("the compositor offers no ") + kVirtualKeyboard +
                                  " and there is no XWayland: keys cannot be typed";
    }
    if (!facts.compositorReached) {
        choice.windowsWhy.reason = unreachable;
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
    if (facts.x11Display)
        choice.hotKeysWhy = {"x11-grab",
                             "XWayland: the keys fire only while an X program has the focus"};
    else
        choice.hotKeysWhy = {"none", "a Wayland session without XWayland: no keys can be grabbed"};
}

// Applies "typing=NAME,windows=NAME"; names that are not known are reported, not followed.
void ApplyOverrides(const std::string& overrides, BackendChoice& choice) {
    std::istringstream items(overrides);
    std::string item;
    while (std::getline(items, item, ',')) {
        if (item.empty())
            continue;
        std::size_t equals = item.find('=');
        std::string capability = item.substr(0, equals);
        std::string name = equals == std::string::npos ? "" : item.substr(equals + 1);
        bool known = false;
        if (capability == "typing") {
            for (const TypingName& entry : kTypingNames) {
                if (entry.name == name) {
                    choice.typing = entry.backend;
                    choice.typingWhy.reason = "set by ZORVANE_BACKENDS";
                    known = true;
                }
            }
        } else if (capability == "windows") {
            for (const WindowName& entry : kWindowNames) {
                if (entry.name == name) {
                    choice.windows = entry.backend;
                    choice.windowsWhy.reason = "set by ZORVANE_BACKENDS";
                    known = true;
                }
            }
        }
        if (!known)
            choice.problems.push_back("ZORVANE_BACKENDS: \"" + item +
                                      "\" names no known backend; ignored");
    }
}

}  // namespace

BackendChoice ChooseBackends(const SessionFacts& facts) {
    BackendChoice choice;
    if (IsWaylandSession(facts)) {
        ChooseForWayland(facts, choice);
    } else if (facts.x11Display) {
        ChooseForX11(choice);
    } else {
        choice.session = "none";
        choice.typingWhy.reason = "no desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        choice.windowsWhy.reason = choice.typingWhy.reason;
        choice.hotKeysWhy = {"none", choice.typingWhy.reason};
    }
    ApplyOverrides(facts.overrides, choice);
    choice.typingWhy.name = NameOf(kTypingNames, choice.typing);
    choice.windowsWhy.name = NameOf(kWindowNames, choice.windows);
    return choice;
}

std::string DescribeBackends(const BackendChoice& choice) {
    std::string text = "session: " + choice.session + "\n";
    text += "typing: " + choice.typingWhy.name + " (" + choice.typingWhy.reason + ")\n";
    text += "windows: " + choice.windowsWhy.name + " (" + choice.windowsWhy.reason + ")\n";
    for (const std::string& problem : choice.problems)
        text += problem + "\n";
    return text;
}
