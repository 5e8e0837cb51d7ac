#include "recognition/keystroke_commands.h"

#include <gtest/gtest.h>

#include "commands/command_entry.h"
#include "core/message_host.h"
#include "settings/settings_in_force.h"
#include "support/recording_host.h"

using Log = std::vector<std::string>;

TEST(KeystrokeCommands, PressAllThenReleaseAllInPressOrder) {
    HostFixture host;
    CommandEntry entry;
    // Zero codes are empty slots and send nothing.
    entry.keyCodes = {17, 83, 0, 0, 0};
    SendEntryKeys(entry);
    EXPECT_EQ(host.actions.Log(), (Log{"key 17 down", "key 83 down", "key 17 up", "key 83 up"}));

    host.actions.ClearLog();
    // All five slots are in use, so there is no zero to stop at. The code 0x141 keeps its low byte
    // 0x41, which is 65.
    entry.keyCodes = {16, 17, 18, 91, 0x141};  // only the low byte of a code is sent
    InjectKeyCombination(entry);
    EXPECT_EQ(host.actions.Log(),
              (Log{"key 16 down", "key 17 down", "key 18 down", "key 91 down", "key 65 down",
                   "key 16 up", "key 17 up", "key 18 up", "key 91 up", "key 65 up"}));
}

// A criterion that is switched off is searched as * and not named in the message. One that is
// switched on but empty is searched as an empty text, yet the message leaves it out as well.
TEST(KeystrokeCommands, TargetWindowLookupAndMessages) {
    struct Case {
        std::uint32_t byClass, byTitle;
        const char *windowClass, *title, *find, *message;
    } cases[] = {
        {1, 1, "mpv", "Film", "find class=mpv title=Film",
         "Cannot find target-window with Class = mpv, and Title = Film"},
        {1, 0, "mpv", "Film", "find class=mpv title=*",
         "Cannot find target-window with Class = mpv"},
        {0, 1, "mpv", "Film", "find class=* title=Film",
         "Cannot find target-window with Title = Film"},
        {1, 1, "", "Film", "find class= title=Film", "Cannot find target-window with Title = Film"},
        {0, 0, "mpv", "Film", "find class=* title=*", "Cannot find target-window"},
    };
    for (const Case& c : cases) {
        HostFixture host;
        CommandEntry entry;
        entry.actionKind = SpecificWindow;
        entry.keyCodes = {32, 0, 0, 0, 0};
        entry.matchByClass = c.byClass;
        entry.matchByTitle = c.byTitle;
        entry.targetClass = c.windowClass;
        entry.targetTitle = c.title;
        SendEntryKeys(entry);
        // The search is the only action: without a window, key 32 must not go to whatever has the
        // focus.
        EXPECT_EQ(host.actions.Log(), Log{c.find});
        EXPECT_EQ(host.messages.Texts(), Log{c.message});
        EXPECT_EQ(host.messages.Icons(), std::vector<MessageIcon>{MessageIcon::Error});
    }
}

TEST(KeystrokeCommands, FoundWindowIsActivatedAroundTheKeys) {
    HostFixture host;
    host.actions.windows[{"mpv", "Film"}] = 9;
    host.actions.activationSucceeds = false;  // the keys still go out
    CommandEntry entry;
    entry.actionKind = SpecificWindow;
    entry.matchByClass = 1;
    entry.targetClass = "mpv";
    entry.keyCodes = {32, 0, 0, 0, 0};
    SendEntryKeys(entry);
    EXPECT_EQ(host.actions.Log(), (Log{"find class=mpv title=*", "activate 9", "key 32 down",
                                       "key 32 up", "activate 9"}));

    host.actions.ClearLog();
    entry.keyCodes = {};
    SendEntryKeys(entry);
    // An entry without keys still activates the window twice.
    EXPECT_EQ(host.actions.Log(), (Log{"find class=mpv title=*", "activate 9", "activate 9"}));

    host.actions.ClearLog();
    // The key codes are already empty here, so the empty log shows that this kind of action
    // neither searches for a window nor activates one.
    entry.actionKind = LaunchApplication;
    SendEntryKeys(entry);
    EXPECT_TRUE(host.actions.Log().empty());
}

TEST(KeystrokeCommands, SystemKeyHold) {
    HostFixture host;
    OnSystemKeyHoldClicked(true);
    EXPECT_TRUE(g_settingsPage.m_chkAllowSystemKey);
    ReleaseSystemKeyHold();
    EXPECT_FALSE(g_settingsPage.m_chkAllowSystemKey);
    ReleaseSystemKeyHold();  // not ticked: nothing
    OnSystemKeyHoldClicked(true);
    OnSystemKeyHoldClicked(false);
    // The log covers the whole test: tick and release give one pair, the second release adds
    // nothing, and ticking and unticking give the other pair.
    EXPECT_EQ(host.actions.Log(), (Log{"key 16 down", "key 16 up", "key 16 down", "key 16 up"}));
}
