/*
 * Checks how the facts about a Linux session decide which backends type keys, find windows and
 * grab hot-keys. Most tests fill a SessionFacts by hand, pass it to ChooseBackends and compare the
 * chosen names, the reasons and the problems, so a session is described rather than entered.
 * DescribeBackends and FrontWindowFollowing are then fed the resulting choice. Two tests go
 * further and build backend objects: one for a session that offers nothing, one for the window
 * list, whose last expectation relies on a compositor that shows its windows.
 */
#include "platform/linux/session/backend_choice.h"

#include <gtest/gtest.h>

#include "core/message_host.h"
#include "platform/linux/session/system_backends.h"
#include "platform/linux/session/unavailable_backends.h"
#include "support/recording_host.h"

namespace {

// Describes a Wayland session whose compositor answered and announced these globals. XWayland
// appears only as an X display next to the Wayland one, so the session type is what tells such a
// session from a plain X11 one. KWin, the overrides and the uinput facts keep their defaults; a
// test sets them on the returned copy.
SessionFacts Wayland(std::vector<std::string> globals, bool xwayland, PortalFacts portal = {}) {
    SessionFacts facts;
    facts.waylandDisplay = true;
    facts.x11Display = xwayland;
    facts.sessionType = "wayland";
    facts.compositorReached = true;
    facts.globals = std::move(globals);
    facts.portal = portal;
    return facts;
}

TEST(BackendChoice, EachSessionGetsTheBackendsItOffers) {
    struct Case {
        const char* what;
        SessionFacts facts;
        const char* typing;
        const char* windows;
    };
    SessionFacts x11;
    x11.x11Display = true;
    // Both displays are set here, as with XWayland, but the session type "x11" makes the X11
    // backends win for typing and for windows.
    SessionFacts x11WithStrayWayland = x11;
    x11WithStrayWayland.waylandDisplay = true;
    x11WithStrayWayland.sessionType = "x11";
    // The two capabilities are chosen separately: with no virtual keyboard global, typing goes
    // through XWayland, while KWin on the bus finds the windows.
    SessionFacts plasma = Wayland({"wl_seat"}, true);
    plasma.kwinOnBus = true;
    // Two window backends are on offer, so this case fixes their order. Without a virtual keyboard
    // or an X display, typing stays "none".
    SessionFacts wlrootsWithKWin = Wayland({"zwlr_foreign_toplevel_manager_v1"}, false);
    wlrootsWithKWin.kwinOnBus = true;
    SessionFacts unreachable = Wayland({}, false);
    unreachable.compositorReached = false;
    const Case cases[] = {
        {"X11", x11, "x11-xtest", "x11"},
        {"X11 session type wins", x11WithStrayWayland, "x11-xtest", "x11"},
        {"nothing", SessionFacts{}, "none", "none"},
        {"wlroots",
         Wayland({"wl_seat", "zwp_virtual_keyboard_manager_v1", "zwlr_foreign_toplevel_manager_v1"},
                 false),
         "wayland-virtual-keyboard", "wlr-foreign-toplevel"},
        {"GNOME-like with XWayland", Wayland({"wl_seat"}, true), "x11-xtest", "none"},
        {"GNOME-like without XWayland", Wayland({"wl_seat"}, false), "none", "none"},
        {"KDE Plasma", plasma, "x11-xtest", "kwin-script"},
        {"foreign-toplevel first, KWin on the bus too", wlrootsWithKWin, "none",
         "wlr-foreign-toplevel"},
        {"compositor unreachable", unreachable, "none", "none"},
    };
    // A reason is required even where the choice is "none", since DescribeBackends prints it in
    // brackets after the name.
    for (const Case& c : cases) {
        BackendChoice choice = ChooseBackends(c.facts);
        EXPECT_EQ(choice.typingWhy.name, c.typing) << c.what;
        EXPECT_EQ(choice.windowsWhy.name, c.windows) << c.what;
        EXPECT_FALSE(choice.typingWhy.reason.empty()) << c.what;
        EXPECT_FALSE(choice.windowsWhy.reason.empty()) << c.what;
    }
}

TEST(BackendChoice, TheEnvironmentOverridesPerCapabilityAndUnknownNamesAreReported) {
    SessionFacts facts =
        Wayland({"zwp_virtual_keyboard_manager_v1", "zwlr_foreign_toplevel_manager_v1"}, false);
    // Entries are separated by commas and apply per capability. Windows become none although the
    // foreign-toplevel global is there, and typing becomes x11-xtest although the facts hold no X
    // display. The unknown "teleport" comes last to show that it is reported without undoing the
    // valid typing entry before it.
    facts.overrides = "windows=none,typing=x11-xtest,typing=teleport";
    BackendChoice choice = ChooseBackends(facts);
    EXPECT_EQ(choice.typing, TypingBackend::X11XTest);
    EXPECT_EQ(choice.windows, WindowBackend::None);
    EXPECT_EQ(choice.windowsWhy.reason, "set by ZORVANE_BACKENDS");
    EXPECT_EQ(choice.problems,
              std::vector<std::string>{
                  "ZORVANE_BACKENDS: \"typing=teleport\" names no known backend; ignored"});
    // The whole text is compared, so wording, order and line ends all count. The front window has
    // no entry of its own in the overrides: it takes its name and reason from the windows choice.
    // Problems follow after the capabilities.
    EXPECT_EQ(DescribeBackends(choice),
              "session: wayland\n"
              "typing: x11-xtest (set by ZORVANE_BACKENDS)\n"
              "windows: none (set by ZORVANE_BACKENDS)\n"
              "front window: none (set by ZORVANE_BACKENDS)\n"
              "ZORVANE_BACKENDS: \"typing=teleport\" names no known backend; ignored\n");
}

// The window in front is followed by the backend that finds the windows; GNOME on Wayland shows
// them to nobody, and --diagnose says so.
TEST(BackendChoice, TheWindowInFrontIsFollowedWhereWindowsAreFound) {
    SessionFacts x11;
    x11.x11Display = true;
    SessionFacts plasma = Wayland({"wl_seat"}, true);
    plasma.kwinOnBus = true;
    EXPECT_EQ(FrontWindowFollowing(ChooseBackends(x11)).name, "x11-active-window");
    EXPECT_EQ(FrontWindowFollowing(ChooseBackends(plasma)).name, "kwin-script");
    EXPECT_EQ(
        FrontWindowFollowing(ChooseBackends(Wayland({"zwlr_foreign_toplevel_manager_v1"}, false)))
            .name,
        "wlr-foreign-toplevel");
    // XWayland is present, yet it does not help here: X11 window following is not used for a
    // Wayland session.
    const BackendChoice gnome = ChooseBackends(Wayland({"wl_seat"}, true));
    EXPECT_NE(DescribeBackends(gnome).find(
                  "front window: none (the compositor offers no zwlr_foreign_toplevel_manager_v1 "
                  "and KWin is not on the session bus: it does not show its windows to other "
                  "programs)\n"),
              std::string::npos)
        << DescribeBackends(gnome);
}

// Three window calls and two key events must leave just two messages, one per capability, in the
// order in which each was first needed. A window handle of 0 means that none was found, whether or
// not a title is passed.
TEST(UnavailableBackends, FindNoWindowAndSayWhyOncePerRun) {
    HostFixture host;
    UnavailableBackends unavailable("no keyboard here", "no window list here");
    std::string title = "Player";
    EXPECT_EQ(unavailable.FindTopWindow(nullptr, &title), 0u);
    EXPECT_EQ(unavailable.FindTopWindow(nullptr, nullptr), 0u);
    EXPECT_FALSE(unavailable.ActivateWindow(1));
    unavailable.SendKeyEvent(17, false);
    unavailable.SendKeyEvent(17, true);
    EXPECT_EQ(
        host.messages.Texts(),
        (std::vector<std::string>{"Windows cannot be found in this session: no window list here",
                                  "Keys cannot be typed in this session: no keyboard here"}));
}

TEST(SystemBackends, WindowsAreListedByTheWindowBackendOrNotAtAll) {
    BackendChoice none;
    // The temporary SystemBackends lives until the end of the full expression, so the list is
    // asked while its backends still exist. A result that tests false means that there is no
    // window list.
    EXPECT_FALSE(SystemBackends(none).WindowList()->ListWindows());
    BackendChoice foreignToplevel;
    foreignToplevel.windows = WindowBackend::WlrForeignToplevel;
    EXPECT_TRUE(SystemBackends(foreignToplevel).WindowList()->ListWindows());  // sway shows them
}

// Where the compositor offers no virtual keyboard or hot-keys, the desktop portal.
TEST(PortalBackendChoice, ThePortalServesWhereTheCompositorDoesNot) {
    struct Case {
        const char* what;
        SessionFacts facts;
        const char* typing;
        const char* hotKeys;
    };
    // The second value is the RemoteDesktop version, the third tells whether it offers a keyboard,
    // and the fourth is 0 where the portal has no global shortcuts. So the first set can type but
    // not serve hot-keys, and noKeyboard is the reverse.
    PortalFacts gnome{true, 1, true, 0};
    PortalFacts plasma{true, 2, true, 1};
    PortalFacts noKeyboard{true, 2, false, 1};
    SessionFacts x11;
    x11.x11Display = true;
    // Given a portal that could do both jobs, to show that an X11 session still prefers its own
    // backends.
    x11.portal = plasma;
    const Case cases[] = {
        {"Debian 12's GNOME", Wayland({"wl_seat"}, true, gnome), "portal-remote-desktop",
         "x11-grab"},
        {"Plasma 6", Wayland({"wl_seat"}, true, plasma), "portal-remote-desktop",
         "portal-global-shortcuts"},
        {"no keyboard offered", Wayland({"wl_seat"}, true, noKeyboard), "x11-xtest",
         "portal-global-shortcuts"},
        {"wlroots keeps its virtual keyboard",
         Wayland({"zwp_virtual_keyboard_manager_v1"}, false, plasma), "wayland-virtual-keyboard",
         "portal-global-shortcuts"},
        {"no portal, no XWayland", Wayland({"wl_seat"}, false, {}), "none", "none"},
        {"X11 keeps its grabs", x11, "x11-xtest", "x11-grab"},
    };
    // Typing and hot-keys may come from different places: with noKeyboard, keys go through
    // XWayland while the portal serves the shortcuts; with the gnome facts it is the other way
    // round.
    for (const Case& c : cases) {
        BackendChoice choice = ChooseBackends(c.facts);
        EXPECT_EQ(choice.typingWhy.name, c.typing) << c.what;
        EXPECT_EQ(choice.hotKeysWhy.name, c.hotKeys) << c.what;
        EXPECT_FALSE(choice.hotKeysWhy.reason.empty()) << c.what;
    }
}

TEST(PortalBackendChoice, TheReasonSaysWhetherTheConsentIsKept) {
    // No globals and no XWayland leave the portal as the typing backend. Version 1 must warn that
    // the desktop asks again, version 2 must say where the consent is kept. Only these fragments
    // are searched for, so the rest of the sentence may change.
    BackendChoice version1 = ChooseBackends(Wayland({}, false, {true, 1, true, 0}));
    EXPECT_NE(version1.typingWhy.reason.find("asks at every start"), std::string::npos);
    EXPECT_EQ(version1.remoteDesktopVersion, 1u);
    BackendChoice version2 = ChooseBackends(Wayland({}, false, {true, 2, true, 0}));
    EXPECT_NE(version2.typingWhy.reason.find("kept in the data folder"), std::string::npos);
}

TEST(PortalBackendChoice, HotKeysAndPortalTypingCanBeSetByTheEnvironment) {
    SessionFacts facts = Wayland({}, true, {true, 2, true, 1});
    // The portal offers global shortcuts here, so None can only come from the override. The
    // unknown "grab" follows the valid entry for the same capability and must not replace it.
    facts.overrides = "hotkeys=none,typing=portal-remote-desktop,hotkeys=grab";
    BackendChoice choice = ChooseBackends(facts);
    EXPECT_EQ(choice.hotKeys, HotKeyBackend::None);
    EXPECT_EQ(choice.hotKeysWhy.name, "none");
    EXPECT_EQ(choice.hotKeysWhy.reason, "set by ZORVANE_BACKENDS");
    EXPECT_EQ(choice.typing, TypingBackend::PortalRemoteDesktop);
    EXPECT_EQ(choice.problems,
              std::vector<std::string>{
                  "ZORVANE_BACKENDS: \"hotkeys=grab\" names no known backend; ignored"});
}

// The kernel's keyboard (/dev/uinput) where nothing else types, or only after asking at every
// start; never where the session's own backend types without asking.
TEST(UinputBackendChoice, TheKernelsKeyboardTypesWhereNothingElseCan) {
    struct Case {
        const char* what;
        SessionFacts facts;
        const char* typing;
    };
    const PortalFacts gnome{true, 1, true, 0};
    const PortalFacts plasma{true, 2, true, 1};
    // Both helpers take the facts by value and return a changed copy, so x11 and the other base
    // facts can be used again for several cases.
    auto opens = [](SessionFacts facts) {
        facts.uinputOpens = true;
        return facts;
    };
    // Leaves uinputOpens at its default and supplies the text that must reappear at the end of the
    // typing reason, as checked at the end of this test.
    auto refused = [](SessionFacts facts) {
        facts.uinputProblem = "/dev/uinput: Permission denied (remedy)";
        return facts;
    };
    SessionFacts x11;
    x11.x11Display = true;
    SessionFacts forced = opens(x11);
    forced.overrides = "typing=uinput";
    // A forced backend is chosen even where the device is refused: the override is not weighed
    // against what the session offers.
    SessionFacts forcedRefused = refused(x11);
    forcedRefused.overrides = "typing=uinput";
    SessionFacts excluded = opens(SessionFacts{});
    excluded.overrides = "typing=none";
    // Together the cases fix an order for typing: the session's own backend (XTest on X11, the
    // virtual keyboard on wlroots) and a version 2 portal come before uinput, which comes before a
    // version 1 portal and before XTest through XWayland. When the device is refused, the next in
    // line is taken, as the GNOME pair shows.
    const Case cases[] = {
        {"no display", opens(SessionFacts{}), "uinput"},
        {"no display, refused", refused(SessionFacts{}), "none"},
        {"GNOME asking at every start", opens(Wayland({"wl_seat"}, true, gnome)), "uinput"},
        {"GNOME, refused", refused(Wayland({"wl_seat"}, true, gnome)), "portal-remote-desktop"},
        {"a portal that keeps its consent", opens(Wayland({"wl_seat"}, true, plasma)),
         "portal-remote-desktop"},
        {"no portal keyboard, XWayland", opens(Wayland({"wl_seat"}, true)), "uinput"},
        {"wlroots", opens(Wayland({"zwp_virtual_keyboard_manager_v1"}, false)),
         "wayland-virtual-keyboard"},
        {"X11", opens(x11), "x11-xtest"},
        {"forced", forced, "uinput"},
        {"forced where it is refused", forcedRefused, "uinput"},
        {"another choice leaves it out", excluded, "none"},
    };
    for (const Case& c : cases) {
        BackendChoice choice = ChooseBackends(c.facts);
        EXPECT_EQ(choice.typingWhy.name, c.typing) << c.what;
    }

    // The typing reason joins two parts with "; ": why the session itself offers nothing, then why
    // uinput can serve. The window lines carry the first part alone.
    EXPECT_EQ(DescribeBackends(ChooseBackends(opens(SessionFacts{}))),
              "session: none\n"
              "typing: uinput (no desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set); "
              "/dev/uinput can be opened: a keyboard of the kernel's own types wherever keyboards "
              "are read)\n"
              "windows: none (no desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set))\n"
              "front window: none (no desktop session (neither DISPLAY nor WAYLAND_DISPLAY is "
              "set))\n");
    // Where it would serve but cannot, the reason names the device and the remedy.
    EXPECT_EQ(ChooseBackends(refused(SessionFacts{})).typingWhy.reason,
              "no desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set); /dev/uinput: "
              "Permission denied (remedy)");
    // The portal is chosen here, yet the device's problem is still added after the portal's own
    // reason, because uinput would have been preferred to a version 1 portal had it opened.
    EXPECT_EQ(ChooseBackends(refused(Wayland({"wl_seat"}, true, gnome))).typingWhy.reason,
              "the desktop portal offers RemoteDesktop (version 1) with a keyboard; this version "
              "cannot keep the consent: the desktop asks at every start; /dev/uinput: Permission "
              "denied (remedy)");
}

}  // namespace
