/*
 * Builds session facts by hand, passes them to ChooseBackends and checks the backend names,
 * reasons and problems that come back. Wayland fills in a reached Wayland session, and the tests
 * vary its globals, XWayland and portal facts. Choices are compared by name, while reasons are
 * mostly matched by a phrase.
 */
#include "platform/linux/session/backend_choice.h"

#include <gtest/gtest.h>

namespace {

SessionFacts Wayland(std::vector<std::string> globals, bool xwayland, PortalFacts portal) {
    SessionFacts facts;
    facts.waylandDisplay = true;
    facts.x11Display = xwayland;
    facts.sessionType = "wayland";
    facts.compositorReached = true;
    facts.globals = std::move(globals);
    facts.portal = portal;
    return facts;
}

TEST(PortalBackendChoice, ThePortalServesWhereTheCompositorDoesNot) {
    struct Case {
        const char* what;
        SessionFacts facts;
        const char* typing;
        const char* hotKeys;
    };
    // The braces fill PortalFacts by position. The second value comes back as
    // remoteDesktopVersion, a false third one takes typing from the portal, and a zero fourth one
    // leaves hot keys to X11 grabs.
    PortalFacts gnome{true, 1, true, 0};
    PortalFacts plasma{true, 2, true, 1};
    PortalFacts noKeyboard{true, 2, false, 1};
    SessionFacts x11;
    x11.x11Display = true;
    x11.portal = plasma;
    // The rows fix an order of preference for typing on Wayland: the compositor's virtual
    // keyboard, then the portal, then XTEST through XWayland. With Plasma's portal facts, a
    // virtual keyboard global still wins, yet the portal beats XTEST.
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
    for (const Case& c : cases) {
        BackendChoice choice = ChooseBackends(c.facts);
        EXPECT_EQ(choice.typingWhy.name, c.typing) << c.what;
        EXPECT_EQ(choice.hotKeysWhy.name, c.hotKeys) << c.what;
        EXPECT_FALSE(choice.hotKeysWhy.reason.empty()) << c.what;
    }
}

TEST(PortalBackendChoice, TheReasonSaysWhetherTheConsentIsKept) {
    // With no globals and no XWayland, only the portal is left for typing, so the reason has to be
    // about its consent.
    BackendChoice version1 = ChooseBackends(Wayland({}, false, {true, 1, true, 0}));
    EXPECT_NE(version1.typingWhy.reason.find("asks at every start"), std::string::npos);
    EXPECT_EQ(version1.remoteDesktopVersion, 1u);
    BackendChoice version2 = ChooseBackends(Wayland({}, false, {true, 2, true, 0}));
    EXPECT_NE(version2.typingWhy.reason.find("kept in the data folder"), std::string::npos);
}

TEST(PortalBackendChoice, HotKeysAndPortalTypingCanBeSetByTheEnvironment) {
    SessionFacts facts = Wayland({}, true, {true, 2, true, 1});
    // Entries for the same key do not simply overwrite each other: the unknown "grab" is reported
    // and the earlier "none" stands. Without the override these facts would give portal shortcuts,
    // so "none" can only come from it.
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

}  // namespace
