// First: it includes GoogleTest and the engine's headers before Xlib.
#include "x11_test_support.h"

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <cstdint>
#include <future>
#include <thread>

#include "platform/linux/x11/x11_key_names.h"
#include "platform/linux/x11/x11_keyboard_injector.h"
#include "platform/linux/x11/x11_keyboard_map.h"
#include "platform/linux/x11/x11_window_finder.h"

namespace {

using Lines = std::vector<std::string>;

// A focused test window that records the keys it receives.
class KeyInjection : public X11Test {
  protected:
    void SetUp() override {
        X11Test::SetUp();
        client_ = StartWindow({"--class", "InjectionTarget", "--title", "Injection Target"});
        Window window = ReadyWindow(*client_);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(X11WindowFinder().ActivateWindow(window));
        ASSERT_TRUE(client_->WaitForLine("focus"));
    }

    // The order in which an entry's codes are typed: every press in order, then every release
    // in the same order.
    void TypeEntry(const std::vector<std::uint32_t>& codes) {
        for (std::uint32_t code : codes) {
            injector_.SendKeyEvent(code, false);
        }
        for (std::uint32_t code : codes) {
            injector_.SendKeyEvent(code, true);
        }
    }

    X11KeyboardInjector injector_;
    std::unique_ptr<TestProcess> client_;
};

TEST_F(KeyInjection, CtrlSGivesCtrlDownSDownCtrlUpSUp) {
    TypeEntry({17, 83});
    EXPECT_EQ(client_->KeyLines(4),
              (Lines{"press Control_L", "press s", "release Control_L", "release s"}));
}

TEST_F(KeyInjection, FiveKeyEntryPressesAllThenReleasesAllInPressOrder) {
    TypeEntry({17, 16, 65, 112, 36});
    EXPECT_EQ(
        client_->KeyLines(10),
        (Lines{"press Control_L", "press Shift_L", "press a", "press F1", "press Home",
               "release Control_L", "release Shift_L", "release a", "release F1", "release Home"}));
}

TEST_F(KeyInjection, EachCodeTypesItsKey) {
    // The names are the first keysym of the key that went down.
    const std::pair<std::uint32_t, std::string> keys[] = {
        {8, "BackSpace"},
        {9, "Tab"},
        {13, "Return"},
        {27, "Escape"},
        {32, "space"},
        {33, "Prior"},
        {34, "Next"},
        {37, "Left"},
        {45, "Insert"},
        {46, "Delete"},
        {48, "0"},
        {57, "9"},
        {90, "z"},
        {91, "Super_L"},
        {92, "Super_R"},
        {93, "Menu"},
        {96, "KP_0"},  // Num Lock is off: a key of their own types the keypad's digits
        {103, "KP_7"},
        {106, "KP_Multiply"},
        {107, "KP_Add"},
        {109, "KP_Subtract"},
        {110, "KP_Decimal"},
        {111, "KP_Divide"},
        {116, "F5"},
        {123, "F12"},
        {160, "Shift_L"},
        {161, "Shift_R"},
        {162, "Control_L"},
        {163, "Control_R"},
        {164, "Alt_L"},
        {165, "Alt_R"},
        {173, "XF86AudioMute"},
        {174, "XF86AudioLowerVolume"},
        {175, "XF86AudioRaiseVolume"},
        {176, "XF86AudioNext"},
        {177, "XF86AudioPrev"},
        {178, "XF86AudioStop"},
        {179, "XF86AudioPlay"},
        {186, "semicolon"},
        {187, "equal"},
        {188, "comma"},
        {189, "minus"},
        {190, "period"},
        {191, "slash"},
        {192, "grave"},
        {219, "bracketleft"},
        {220, "backslash"},
        {221, "bracketright"},
        {222, "apostrophe"},
    };
    for (const auto& [code, keysym] : keys) {
        SCOPED_TRACE(code);
        TypeEntry({code});
        EXPECT_EQ(client_->KeyLines(2), (Lines{"press " + keysym, "release " + keysym}));
    }
}

// "Num 0" to "Num 9" type digits whatever the server's Num Lock: without it on a key bound to
// the digit, with it on the keypad's own key (whose first keysym is KP_Home, its second KP_7).
TEST_F(KeyInjection, KeypadDigitsTypeDigitsWhateverNumLock) {
    const unsigned numLock = ModifierMaskFor(display_, XK_Num_Lock);
    ASSERT_NE(numLock, 0u);
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "Num Lock on" : "Num Lock off");
        XkbLockModifiers(display_, XkbUseCoreKbd, numLock, locked ? numLock : 0);
        XSync(display_, False);
        TypeEntry({103});
        const std::string key = locked ? "KP_Home" : "KP_7";
        EXPECT_EQ(client_->KeyLines(2), (Lines{"press " + key, "release " + key}));
        XkbStateRec state;
        ASSERT_EQ(XkbGetState(display_, XkbUseCoreKbd, &state), Success);
        EXPECT_EQ((state.locked_mods & numLock) != 0, locked) << "Num Lock left as it was";
    }
    XkbLockModifiers(display_, XkbUseCoreKbd, numLock, 0);
    XSync(display_, False);
}

TEST_F(KeyInjection, CodesWithoutAKeyAreSkippedAndOnlyTheLowByteCounts) {
    TypeEntry({0, 7, 255, 0x100});
    TypeEntry({0x141});  // low byte 65: A
    EXPECT_EQ(client_->KeyLines(2), (Lines{"press a", "release a"}));
}

TEST_F(KeyInjection, EachThreadTypesOnItsOwnConnection) {
    // The system-key hold presses Shift on one thread while keys come from another.
    std::thread([this] { injector_.SendKeyEvent(16, false); }).join();
    ASSERT_EQ(client_->KeyLines(1), Lines{"press Shift_L"});
    TypeEntry({65});
    ASSERT_EQ(client_->KeyLines(2), (Lines{"press a", "release a"}));
    std::thread([this] { injector_.SendKeyEvent(16, true); }).join();
    EXPECT_EQ(client_->KeyLines(1), Lines{"release Shift_L"});
}

// Tests that change the keyboard map and put it back.
class KeyInjectionWithChangedMap : public KeyInjection {
  protected:
    void SetUp() override {
        ASSERT_TRUE(snapshot_.Saved());
        KeyInjection::SetUp();
    }

    void SetKeysyms(KeyCode keycode, std::vector<KeySym> keysyms) {
        XChangeKeyboardMapping(display_, keycode, static_cast<int>(keysyms.size()), keysyms.data(),
                               1);
        XSync(display_, False);
    }

    KeyboardMapSnapshot snapshot_;
};

// The spare key code stays bound while its connection lives: a client may read the map after
// the key event has arrived. It is emptied when the thread that typed ends, and when the
// injector goes.
TEST_F(KeyInjectionWithChangedMap, KeysymMissingFromTheMapIsTypedOnASpareKeycode) {
    KeyCode muteKey = KeycodeOf(XF86XK_AudioMute);
    ASSERT_NE(muteKey, 0);
    SetKeysyms(muteKey, {NoSymbol});
    std::promise<void> seen;
    std::thread worker([&] {
        TypeEntry({173});
        seen.get_future().wait();  // the client reads the map when the key arrives
    });
    EXPECT_EQ(client_->KeyLines(2), (Lines{"press XF86AudioMute", "release XF86AudioMute"}));
    EXPECT_NE(KeycodeOf(XF86XK_AudioMute), 0) << "bound while the worker lives";
    seen.set_value();
    worker.join();
    EXPECT_EQ(KeycodeOf(XF86XK_AudioMute), 0) << "the worker's connection gave it back";

    {
        X11KeyboardInjector injector;
        injector.SendKeyEvent(173, false);
        injector.SendKeyEvent(173, true);
        EXPECT_EQ(client_->KeyLines(2), (Lines{"press XF86AudioMute", "release XF86AudioMute"}));
    }
    EXPECT_EQ(KeycodeOf(XF86XK_AudioMute), 0) << "and so does an injector that goes";
}

TEST_F(KeyInjectionWithChangedMap, KeyOfAnotherLayoutRoundTripsThroughItsUsPosition) {
    // A layout with Ü where US has [: the editor records the key by its place, 219, and typing
    // 219 presses that key again.
    KeyCode key = KeycodeAtXkbName(display_, "AD11");
    ASSERT_NE(key, 0);
    SetKeysyms(key, {XK_udiaeresis, XK_Udiaeresis});
    KeyOfEvent recorded = KeyFromKeycode(key, 0);
    EXPECT_EQ(recorded.virtualKey, 219u);
    EXPECT_EQ(recorded.name, "\xC3\x9C");  // Ü
    TypeEntry({recorded.virtualKey});
    EXPECT_EQ(client_->KeyLines(2), (Lines{"press udiaeresis", "release udiaeresis"}));
}

}  // namespace
