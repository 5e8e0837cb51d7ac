#include "settings/settings_save.h"

#include <gtest/gtest.h>

#include "core/data_file_io.h"
#include "core/debug_trace.h"
#include "core/message_host.h"
#include "settings/settings_file.h"
#include "settings/settings_in_force.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"
#include "support/write_failures.h"

namespace {

using Texts = std::vector<std::string>;

class SettingsSaveTest : public ::testing::Test {
  protected:
    // Both members are built before this body runs, so the program state is already reset when the
    // work folder and the page values are set.
    SettingsSaveTest() {
        g_strWorkDir = folder.Path().string();
        InitSettingsPageValues();
        ReadSettingsFile();  // none: the defaults, on the page and in force
    }

    // The page as start-up shows it, with the tolerance and repeat delay typed in.
    static SettingsControls Typed(const std::string& tolerance, const std::string& delay) {
        SettingsControls controls = SettingsControlsFromPage();
        controls.errorTolerance = tolerance;
        controls.repeatDelay = delay;
        return controls;
    }

    TempFolder folder;
    HostFixture host;
};

struct BoxCase {
    const char* tolerance;
    const char* repeatDelay;
    const char* message;  // nullptr: accepted
};

// What the two number boxes accept: a whole number that fits 32 bits, blanks around it allowed;
// the tolerance from 0 to 100 only.
TEST_F(SettingsSaveTest, NumberBoxes) {
    // The range is checked only on a well-formed number: 101 and -1 get the range message, while
    // 99999999999, too large for 32 bits, counts as no integer. The delay has no lower limit of 0,
    // so -5 passes, and 2147483647 is the largest that fits.
    const BoxCase cases[] = {
        {"0", "0", nullptr},
        {"100", "2147483647", nullptr},
        {" 42\t", "+250 ", nullptr},
        {"35", "-5", nullptr},
        {"101", "500", kToleranceOutOfRange},
        {"-1", "500", kToleranceOutOfRange},
        {"", "500", kNotAnInteger},
        {"4 2", "500", kNotAnInteger},
        {"35%", "500", kNotAnInteger},
        {"0x10", "500", kNotAnInteger},
        {"99999999999", "500", kNotAnInteger},
        {"35", "", kNotAnInteger},
        {"35", "2147483648", kNotAnInteger},
        {"35", "1.5", kNotAnInteger},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::string(c.tolerance) + " / " + c.repeatDelay);
        // All rows share one recorder, so a message left by a rejected row would fail the next
        // one.
        host.messages.Clear();
        const bool read = ReadSettingsControls(Typed(c.tolerance, c.repeatDelay));
        EXPECT_EQ(read, c.message == nullptr);
        EXPECT_EQ(host.messages.Texts(), c.message ? Texts{c.message} : Texts{});
    }
}

TEST_F(SettingsSaveTest, ValuesShownAreTheValuesRead) {
    SettingsControls controls = Typed("12", "750");
    controls.portAddress = "2BC";
    controls.parallelPortAccess = true;
    controls.titleClassEditing = true;
    controls.portIndex = 3;
    controls.signalIndex = 1;
    ASSERT_TRUE(ReadSettingsControls(controls));
    // Taken afresh from the page, so a match shows that reading stored the values there.
    const SettingsControls shown = SettingsControlsFromPage();
    EXPECT_EQ(shown.portAddress, "2BC");
    EXPECT_EQ(shown.errorTolerance, "12");
    EXPECT_EQ(shown.repeatDelay, "750");
    EXPECT_TRUE(shown.parallelPortAccess && shown.titleClassEditing);
    EXPECT_EQ(shown.portIndex, 3);
    EXPECT_EQ(shown.signalIndex, 1);
}

TEST_F(SettingsSaveTest, IgnoredTriggerPutsThePairInForceLikeAnyOther) {
    EXPECT_EQ(SaveSettings(Typed("77", "31415926"), DebugTrigger::Ignored), SettingsSave::Saved);
    EXPECT_EQ(host.messages.Texts(), Texts{kSettingsSaved});
    EXPECT_EQ(g_bDebugMode, 0);
    EXPECT_EQ(g_nErrorTolerance, 77);
    EXPECT_EQ(g_nRepeatDelay, 31415926);
}

TEST_F(SettingsSaveTest, TriggerWhileDebugModeIsOnIsAnOrdinarySave) {
    g_bDebugMode = 1;
    EXPECT_EQ(SaveSettings(Typed("77", "31415926"), DebugTrigger::Honoured), SettingsSave::Saved);
    EXPECT_EQ(host.messages.Texts(), Texts{kSettingsSaved});
    EXPECT_EQ(g_nErrorTolerance, 77);
}

TEST_F(SettingsSaveTest, FileThatCannotBeWrittenPutsNothingInForce) {
    SettingsControls controls = Typed("20", "300");
    controls.portAddress = "278";
    controls.portIndex = 1;
    const std::string path = (folder.Path() / "missing" / "Zorvane.ini").string();
    EXPECT_EQ(SaveSettings(controls, DebugTrigger::Honoured, path), SettingsSave::NotWritten);
    EXPECT_EQ(host.messages.Texts(), Texts{"Unable to save settings to the ini file\n" +
                                           std::string(kNoSuchFolderReason)});
    EXPECT_EQ(g_nErrorTolerance, 35);
    EXPECT_EQ(g_nRepeatDelay, 500);
    EXPECT_EQ(g_wParallelPortAddress, 0x378);
    EXPECT_EQ(g_strPortName, "COM1");
    EXPECT_EQ(g_settingsPage.m_nErrorTolerance, 20);  // the page keeps what was typed
}

}  // namespace
