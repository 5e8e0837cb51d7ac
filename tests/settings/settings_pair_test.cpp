// The settings pair, Zorvane.ini with Zorvane.receiver, saved as one: after a failure or a kill at
// any step, and the next start, the pair on disk is the old pair or the new pair, and a save
// that failed put nothing in force.

#include <gtest/gtest.h>

#include <filesystem>

#include "capture/program_reset.h"
#include "core/data_file_io.h"
#include "core/file_store.h"
#include "core/files_together.h"
#include "core/host.h"
#include "core/message_host.h"
#include "settings/receiver_file.h"
#include "settings/settings_file.h"
#include "settings/settings_in_force.h"
#include "settings/settings_save.h"
#include "support/faulty_store.h"
#include "support/folder_contents.h"
#include "support/recording_host.h"
#include "support/settings_values.h"
#include "support/temp_folder.h"
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

const std::string kOldSettings =
    "[STARTUP]\r\nVERSION = 1.0\r\nPORT = COM1\r\nERROR_TOLERANCE = 35\r\nREPEAT_DELAY = 500\r\n";
const std::string kOldReceiver = "/dev/lirc7\n";

class SettingsPair : public testing::TestWithParam<bool> {
  protected:
    std::string Ini() const { return (folder.Path() / "Zorvane.ini").string(); }
    std::string Receiver() const { return (folder.Path() / kReceiverFileName).string(); }

    void UseStore(FileStore& store) {
        Host h = GetHost();
        h.files = &store;
        SetHost(h);
    }

    // A start in the folder: the settings read, and what they put in force.
    SettingsValues Start() {
        ResetProgramState();
        g_strWorkDir = folder.Path().string();
        InitSettingsPageValues();
        ReadSettingsFile();
        return CurrentSettingsValues();
    }

    // The old pair, read: a kernel receiver in place of COM1, 35 % and 500 ms in force.
    SettingsValues StartWithTheOldPair() {
        UseStore(host.files);
        for (const std::string& name : FolderNames(folder.Path()))
            fs::remove(folder.Path() / name);
        folder.Write("Zorvane.ini", kOldSettings);
        folder.Write(kReceiverFileName, kOldReceiver);
        const SettingsValues values = Start();
        EXPECT_EQ(values.portName, "/dev/lirc7");
        host.messages.Clear();
        return values;
    }

    // COM2 chosen, so the old receiver file must no longer name the receiver; 40 % and 250 ms.
    static SettingsSave SaveTheNewPair() {
        SettingsControls controls = SettingsControlsFromPage();
        controls.portIndex = 1;
        controls.receiverDevice.clear();
        controls.errorTolerance = "40";
        controls.repeatDelay = "250";
        return SaveSettings(controls, DebugTrigger::Ignored);
    }

    static bool Saved(SettingsSave save) {
        return save == SettingsSave::Saved || save == SettingsSave::RestartNeeded;
    }

    // The files hold the old pair or the new one (a receiver file that says the COM port), and
    // the next start reads the same pair.
    void ExpectOldOrNewPair(const std::string& when, bool saved) {
        const std::string ini = ReadWholeFile(Ini());
        const std::string receiver = ReadWholeFile(Receiver());
        const bool old = ini == kOldSettings && receiver == kOldReceiver;
        const bool fresh = ini == newSettings && receiver == ReceiverFileText("");
        EXPECT_TRUE(old || fresh) << when << ": " << ini << " / " << receiver;
        EXPECT_TRUE(fresh || !saved) << when << ": saved, but the old pair is on disk";
        // Beside the pair, at most the hidden temporaries of a save that went no further (for
        // the next save to remove), never a marker.
        std::vector<std::string> names = FolderNames(folder.Path());
        std::erase_if(names, [](const std::string& name) {
            return name == "Zorvane.lock" || name == kReceiverFileName ||
                   name.starts_with(".Zorvane.ini.") || name.starts_with(".Zorvane.receiver.");
        });
        EXPECT_EQ(names, Texts{"Zorvane.ini"}) << when;

        const SettingsValues read = Start();
        EXPECT_EQ(read.portName, fresh ? "COM2" : "/dev/lirc7") << when;
        EXPECT_EQ(read.tolerance, fresh ? 40 : 35) << when;
        EXPECT_EQ(read.repeatDelay, fresh ? 250 : 500) << when;
        EXPECT_EQ(g_strReceiverProblem, "") << when;
    }

    HostFixture host;
    TempFolder folder;
    std::string newSettings;  // Zorvane.ini as the save writes it
};

// A save without faults: the new pair, the receiver file saying the COM port.
TEST_P(SettingsPair, AComPortChosenLaterIsNotOverriddenByTheOldReceiverFile) {
    StartWithTheOldPair();
    EXPECT_EQ(SaveTheNewPair(), SettingsSave::RestartNeeded);
    EXPECT_EQ(host.messages.Texts(), Texts{kSettingsSavedRestart});
    EXPECT_EQ(ReadWholeFile(Receiver()), "COM port of Zorvane.ini\n");
    EXPECT_NE(ReadWholeFile(Ini()).find("PORT = COM2\r\n"), std::string::npos);
    EXPECT_EQ(g_nErrorTolerance, 40);
    EXPECT_EQ(Start().portName, "COM2");
}

TEST_P(SettingsPair, AFailureAtAnyStepLeavesTheOldPairAndTheOldValuesInForce) {
    StartWithTheOldPair();
    ASSERT_TRUE(Saved(SaveTheNewPair()));
    newSettings = ReadWholeFile(Ini());
    for (int step = 1;; ++step) {
        const std::string when = "failing step " + std::to_string(step);
        const SettingsValues before = StartWithTheOldPair();
        FaultyStore store(step, Ending::Fails);
        store.noLinks = GetParam();
        UseStore(store);
        const SettingsSave save = SaveTheNewPair();
        UseStore(host.files);
        if (Saved(save)) {
            EXPECT_EQ(g_nErrorTolerance, 40) << when;
            EXPECT_EQ(g_nRepeatDelay, 250) << when;
        } else {
            EXPECT_EQ(save, SettingsSave::NotWritten) << when;
            EXPECT_EQ(CurrentSettingsValues().tolerance, before.tolerance) << when;
            EXPECT_EQ(CurrentSettingsValues().repeatDelay, before.repeatDelay) << when;
            EXPECT_EQ(CurrentSettingsValues().address, before.address) << when;
            EXPECT_EQ(g_strPortName, before.portName) << when;
            const Texts messages = host.messages.Texts();
            ASSERT_EQ(messages.size(), 1u) << when;
            EXPECT_NE(messages[0].find("Input/output error\nNeither Zorvane.ini nor "
                                       "Zorvane.receiver was changed."),
                      std::string::npos)
                << when << ": " << messages[0];
        }
        // The next start: a marker left behind is handled, stray files go at the next save.
        FinishInterruptedSave(folder.Path().string());
        RemoveStaleTemporaries(folder.Path().string());
        ExpectOldOrNewPair(when, Saved(save));
        if (store.steps < step)
            break;  // the save needed fewer steps: every one has failed once
    }
}

TEST_P(SettingsPair, AKillAtAnyStepIsFinishedOrUndoneAtTheNextStart) {
    StartWithTheOldPair();
    ASSERT_TRUE(Saved(SaveTheNewPair()));
    newSettings = ReadWholeFile(Ini());
    for (int step = 1;; ++step) {
        const std::string when = "killed before step " + std::to_string(step);
        const SettingsValues before = StartWithTheOldPair();
        FaultyStore store(step, Ending::Killed);
        store.noLinks = GetParam();
        UseStore(store);
        bool killed = false;
        try {
            SaveTheNewPair();
        } catch (const Killed&) {
            killed = true;
        }
        UseStore(host.files);
        if (killed) {  // nothing new was in force before the process died
            EXPECT_EQ(CurrentSettingsValues().tolerance, before.tolerance) << when;
        }
        FinishInterruptedSave(folder.Path().string());
        FinishInterruptedSave(folder.Path().string());
        RemoveStaleTemporaries(folder.Path().string());
        ExpectOldOrNewPair(when, !killed);
        if (!killed)
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, SettingsPair, testing::Values(false, true),
                         [](const auto& each) { return each.param ? "Copies" : "HardLinks"; });

// A receiver file that was not read cleanly is replaced only when the user agrees; a refused
// or failed save puts nothing in force.
class UnreadReceiverFile : public testing::Test {
  protected:
    UnreadReceiverFile() {
        g_strWorkDir = folder.Path().string();
        folder.Write("Zorvane.ini", kOldSettings);
    }

    void Read() {
        InitSettingsPageValues();
        ReadSettingsFile();
        host.messages.Clear();
    }

    static SettingsControls Tolerance40() {
        SettingsControls controls = SettingsControlsFromPage();
        controls.errorTolerance = "40";
        return controls;
    }

    // As the settings name it.
    static std::string Receiver() { return DataFilePath(kReceiverFileName); }

    TempFolder folder;
    HostFixture host;
};

TEST_F(UnreadReceiverFile, IsReplacedOnlyWithConsent) {
    const std::string garbage = "PORT = COM2\r\nSIGNAL = CTS\r\n";
    folder.Write(kReceiverFileName, garbage);
    Read();
    const std::string question = Receiver() +
                                 ": it holds something other than one line naming a "
                                 "receiver.\nReplace it with what Zorvane holds now?";

    host.messages.ScriptAnswers({MessageAnswer::No});
    EXPECT_EQ(SaveSettings(Tolerance40(), DebugTrigger::Ignored), SettingsSave::NotWritten);
    EXPECT_EQ(host.messages.Texts(),
              (Texts{question, "Nothing was saved: Zorvane.receiver left as it is."}));
    EXPECT_EQ(ReadWholeFile(Receiver()), garbage);
    EXPECT_EQ(ReadWholeFile(folder.Path() / "Zorvane.ini"), kOldSettings);
    EXPECT_EQ(g_nErrorTolerance, 35);

    host.messages.Clear();
    host.messages.ScriptAnswers({MessageAnswer::Yes});
    EXPECT_EQ(SaveSettings(Tolerance40(), DebugTrigger::Ignored), SettingsSave::RestartNeeded);
    EXPECT_EQ(host.messages.Texts(), (Texts{question, kSettingsSavedRestart}));
    EXPECT_EQ(ReadWholeFile(Receiver()), "COM port of Zorvane.ini\n");  // the page's choice
    EXPECT_EQ(g_nErrorTolerance, 40);
    ResetProgramState();
    g_strWorkDir = folder.Path().string();
    Read();
    EXPECT_EQ(g_strPortName, "COM1");
    EXPECT_EQ(g_nErrorTolerance, 40);
}

#ifndef _WIN32
// Consent cannot make a FIFO a file: the save fails and changes nothing.
TEST_F(UnreadReceiverFile, AFifoCannotBeReplacedEvenWithConsent) {
    ASSERT_EQ(mkfifo(Receiver().c_str(), 0644), 0);
    Read();
    host.messages.ScriptAnswers({MessageAnswer::Yes});
    EXPECT_EQ(SaveSettings(Tolerance40(), DebugTrigger::Ignored), SettingsSave::NotWritten);
    const Texts texts = host.messages.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], std::string(kReceiverWriteFailed) +
                            "\nnot a regular file\nNeither Zorvane.ini nor Zorvane.receiver was "
                            "changed.");
    EXPECT_TRUE(fs::is_fifo(Receiver()));
    EXPECT_EQ(ReadWholeFile(folder.Path() / "Zorvane.ini"), kOldSettings);
    EXPECT_EQ(g_nErrorTolerance, 35);
}
#endif

}  // namespace
