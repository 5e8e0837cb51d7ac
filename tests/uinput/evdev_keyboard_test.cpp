#include "platform/linux/uinput/evdev_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "commands/key_combination.h"
#include "core/host.h"
#include "core/keyboard_injector.h"
#include "platform/linux/keysyms/console_layout.h"
#include "platform/linux/unique_fd.h"
#include "recognition/keystroke_commands.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace {

// The names evtest gives the codes these tests type.
const std::map<int, std::string> kCodeNames = {
    {KEY_LEFTCTRL, "LEFTCTRL"},   {KEY_RIGHTCTRL, "RIGHTCTRL"}, {KEY_LEFTSHIFT, "LEFTSHIFT"},
    {KEY_LEFTALT, "LEFTALT"},     {KEY_RIGHTALT, "RIGHTALT"},   {KEY_LEFTMETA, "LEFTMETA"},
    {KEY_S, "S"},                 {KEY_Y, "Y"},                 {KEY_Z, "Z"},
    {KEY_1, "1"},                 {KEY_KP7, "KP7"},             {KEY_NUMLOCK, "NUMLOCK"},
    {KEY_VOLUMEUP, "VOLUMEUP"},   {KEY_PLAYPAUSE, "PLAYPAUSE"}, {KEY_F5, "F5"},
    {KEY_SEMICOLON, "SEMICOLON"}, {KEY_COMMA, "COMMA"}};

struct Pipe {
    Pipe() {
        int fds[2];
        EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        out = UniqueFd(fds[0]);
        in = UniqueFd(fds[1]);
    }
    UniqueFd out;  // read end
    UniqueFd in;   // write end
};

// The engine's keyboard, typing on an EvdevKeyboard.
class EvdevInjector : public KeyboardInjector {
  public:
    explicit EvdevInjector(EvdevKeyboard& keyboard) : keyboard_(keyboard) {}
    void SendKeyEvent(std::uint32_t virtualKey, bool release) override {
        keyboard_.Send(virtualKey, release);
    }

  private:
    EvdevKeyboard& keyboard_;
};

// A keyboard typing into a pipe with the keymap of a console layout file, and what it wrote.
class EvdevKeyboardTest : public ::testing::Test {
  protected:
    ~EvdevKeyboardTest() override {
        xkb_keymap_unref(keymap_);
        xkb_context_unref(context_);
    }

    void UseLayout(const std::string& layout) {
        const std::string file = folder_.Write(
            "keyboard", "# KEYBOARD CONFIGURATION FILE\nXKBMODEL=\"pc105\"\nXKBLAYOUT=\"" +
                            layout + "\"\nXKBVARIANT=\"\"\nXKBOPTIONS=\"\"\n\nBACKSPACE=\"guess\"\n");
        xkb_keymap_unref(keymap_);
        keymap_ = ConsoleKeymap(context_, file.c_str());
        ASSERT_TRUE(keymap_) << layout;
        keyboard_ = std::make_unique<EvdevKeyboard>(events_.in.Get(), lights_.out.Get(), keymap_);
    }

    // Types the combination as an entry does; the events written, as "LEFTCTRL+" (press) and
    // "LEFTCTRL-" (release), each followed by its report.
    std::vector<std::string> Type(const std::string& combination) {
        std::optional<KeyCombination> keys = ParseKeyCombination(combination);
        EXPECT_TRUE(keys) << combination;
        return keys ? TypeCodes(keys->codes) : std::vector<std::string>{};
    }
    std::vector<std::string> TypeCodes(const std::array<std::uint32_t, kKeyCodeCount>& codes) {
        CommandEntry entry;
        entry.keyCodes = codes;
        EvdevInjector injector(*keyboard_);
        Host host = GetHost();
        host.keyboard = &injector;
        SetHost(host);
        InjectKeyCombination(entry);
        return Written();
    }

    std::vector<std::string> Written() {
        std::vector<std::string> keys;
        input_event event{};
        bool reported = true;
        while (read(events_.out.Get(), &event, sizeof event) == sizeof event) {
            if (event.type == EV_SYN && event.code == SYN_REPORT) {
                reported = true;
                continue;
            }
            EXPECT_TRUE(reported) << "two events without a report between them";
            reported = false;
            auto name = kCodeNames.find(event.code);
            keys.push_back((event.type == EV_KEY ? "" : "?") +
                           (name != kCodeNames.end() ? name->second : std::to_string(event.code)) +
                           (event.value ? "+" : "-"));
        }
        EXPECT_TRUE(reported) << "the last event was not reported";
        return keys;
    }

    void TellNumLock(bool on) {
        input_event event{};
        event.type = EV_LED;
        event.code = LED_NUML;
        event.value = on;
        ASSERT_EQ(write(lights_.in.Get(), &event, sizeof event), sizeof event);
    }

    HostFixture host_;
    TempFolder folder_;
    Pipe events_;
    Pipe lights_;
    xkb_context* context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap_ = nullptr;
    std::unique_ptr<EvdevKeyboard> keyboard_;
};

using Keys = std::vector<std::string>;

// Letters are typed where the layout has them; every other key where it always is.
TEST_F(EvdevKeyboardTest, CombinationsBecomeTheKeysOfTheLayoutInForce) {
    struct Case {
        const char* layout;
        const char* combination;
        Keys events;
    };
    const Case cases[] = {
        {"us", "Ctrl + S", {"LEFTCTRL+", "S+", "LEFTCTRL-", "S-"}},
        {"us", "Volume Up", {"VOLUMEUP+", "VOLUMEUP-"}},
        {"us", "Play/Pause Media", {"PLAYPAUSE+", "PLAYPAUSE-"}},
        {"us", "Num 7", {"NUMLOCK+", "NUMLOCK-", "KP7+", "KP7-", "NUMLOCK+", "NUMLOCK-"}},
        // Named, the right-hand keys are the codes of Alt and Ctrl (18, 17), as the system
        // reports them; every backend types those as the left-hand keys.
        {"us", "Right Alt", {"LEFTALT+", "LEFTALT-"}},
        {"us", "Right Ctrl + 1", {"LEFTCTRL+", "1+", "LEFTCTRL-", "1-"}},
        {"us", "Ctrl + Z", {"LEFTCTRL+", "Z+", "LEFTCTRL-", "Z-"}},
        {"us", "Ctrl + Shift + Alt + Left Windows + F5",
         {"LEFTCTRL+", "LEFTSHIFT+", "LEFTALT+", "LEFTMETA+", "F5+", "LEFTCTRL-", "LEFTSHIFT-",
          "LEFTALT-", "LEFTMETA-", "F5-"}},
        {"de", "Ctrl + S", {"LEFTCTRL+", "S+", "LEFTCTRL-", "S-"}},
        {"de", "Ctrl + Z", {"LEFTCTRL+", "Y+", "LEFTCTRL-", "Y-"}},  // Z and Y swap places
        {"de", "Ctrl + Y", {"LEFTCTRL+", "Z+", "LEFTCTRL-", "Z-"}},
        {"de", "Volume Up", {"VOLUMEUP+", "VOLUMEUP-"}},
        {"de", "Num 7", {"NUMLOCK+", "NUMLOCK-", "KP7+", "KP7-", "NUMLOCK+", "NUMLOCK-"}},
        {"de", "Right Alt", {"LEFTALT+", "LEFTALT-"}},
        {"de", ";", {"SEMICOLON+", "SEMICOLON-"}},  // Shift+, on this layout: the US place
        {"de", "Ctrl + Shift + Alt + Left Windows + Z",
         {"LEFTCTRL+", "LEFTSHIFT+", "LEFTALT+", "LEFTMETA+", "Y+", "LEFTCTRL-", "LEFTSHIFT-",
          "LEFTALT-", "LEFTMETA-", "Y-"}},
    };
    for (const Case& c : cases) {
        UseLayout(c.layout);
        EXPECT_EQ(Type(c.combination), c.events) << c.layout << ": " << c.combination;
    }
    // The codes of the right-hand keys themselves (a command file may hold them); on a German
    // keyboard Right Alt is AltGr, still the key right of the space bar.
    for (const char* layout : {"us", "de"}) {
        UseLayout(layout);
        EXPECT_EQ(TypeCodes({165}), (Keys{"RIGHTALT+", "RIGHTALT-"})) << layout;
        EXPECT_EQ(TypeCodes({163, '1'}), (Keys{"RIGHTCTRL+", "1+", "RIGHTCTRL-", "1-"})) << layout;
    }
}

// Num Lock is tapped around keypad digits unless the lights say it is on (a new device's are off).
TEST_F(EvdevKeyboardTest, KeypadDigitsTurnNumLockOnOnlyWhileTheyAreHeld) {
    UseLayout("us");
    EXPECT_EQ(Type("Ctrl + Num 7"), (Keys{"LEFTCTRL+", "NUMLOCK+", "NUMLOCK-", "KP7+", "LEFTCTRL-",
                                          "KP7-", "NUMLOCK+", "NUMLOCK-"}));
    TellNumLock(true);  // as the kernel answers the taps
    TellNumLock(false);
    EXPECT_EQ(Type("Num 7"), (Keys{"NUMLOCK+", "NUMLOCK-", "KP7+", "KP7-", "NUMLOCK+", "NUMLOCK-"}));
    TellNumLock(true);
    EXPECT_EQ(Type("Num 7"), (Keys{"KP7+", "KP7-"}));
}

// A key let go without having been pressed is not sent; keys held at the end are let go.
TEST_F(EvdevKeyboardTest, OnlyHeldKeysAreReleasedAndNoneStaysDown) {
    UseLayout("us");
    keyboard_->Send(17, true);
    keyboard_->Send(0xFF, false);  // no key has this code
    EXPECT_EQ(Written(), Keys{});
    keyboard_->Send(16, false);
    keyboard_->Send(16, false);
    keyboard_.reset();
    EXPECT_EQ(Written(), (Keys{"LEFTSHIFT+", "LEFTSHIFT-"}));
}

TEST(ConsoleLayout, TheFileOfTheSystemIsReadAsTheShellReadsIt) {
    const ConsoleLayout layout = ParseConsoleLayout(
        "# comment XKBLAYOUT=\"fr\"\n"
        "XKBMODEL=pc105\n"
        "  XKBLAYOUT=\"de,us\"\n"
        "export XKBVARIANT='nodeadkeys,'   # comment\n"
        "XKBOPTIONS=\"grp:alt_shift_toggle,terminate:ctrl_alt_bksp\"\r\n"
        "BACKSPACE=\"guess\"\n");
    EXPECT_EQ(layout.model, "pc105");
    EXPECT_EQ(layout.layout, "de,us");
    EXPECT_EQ(layout.variant, "nodeadkeys,");
    EXPECT_EQ(layout.options, "grp:alt_shift_toggle,terminate:ctrl_alt_bksp");
    EXPECT_EQ(ParseConsoleLayout("XKBLAYOUT").layout, "");
}

}  // namespace
