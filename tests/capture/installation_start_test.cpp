// The start-up both programs run: its steps in order, and what each says, for a folder that holds
// a save killed half way, a settings file with a broken line and no receiver behind the port it
// names.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "capture/edge_capture.h"
#include "capture/edge_source.h"
#include "capture/installation_start.h"
#include "capture/program_reset.h"
#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "commands/command_table_views.h"
#include "core/data_file_io.h"
#include "core/files_together.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "keys/data_files.h"
#include "keys/key_library.h"
#include "settings/settings_in_force.h"
#include "support/faulty_store.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {

// Everything the start-up does that shows, in the order it happened.
struct Events {
    Texts lines;
    void Add(const std::string& line) { lines.push_back(line); }
};

// A receiver that is not there; notes what the start-up had read by then.
class MissingReceiver : public ReceiverOpener {
  public:
    explicit MissingReceiver(Events& events) : events_(events) {}
    std::unique_ptr<EdgeSource> OpenPort(const std::string& portName, std::uint32_t) override {
        events_.Add("open " + portName + " with " + std::to_string(g_nKeyCount) + " keys");
        return nullptr;
    }
    std::string LastFailure() const override { return {}; }
    std::vector<ReceiverDevice> ListReceivers() const override { return {}; }

  private:
    Events& events_;
};

class GroupViews : public CommandTableViews {
  public:
    explicit GroupViews(Events& events) : events_(events) {}
    void AppendGroup(const std::string& groupName) override {
        events_.Add("group " + groupName + " with " + std::to_string(g_nKeyCount) + " keys");
    }
    void AppendEntry(const std::string&) override {}
    void AppendPortMapping(int, int, const CommandEntry&) override {}

  private:
    Events& events_;
};

void AddKeyWithEntry(const std::string& key, const std::string& group) {
    std::unique_lock lock(g_libraryLock);
    const std::vector<std::uint32_t> durations = {560, 1690, 560};
    AppendKey(key, durations);
    CommandEntry entry;
    entry.groupName = group;
    entry.entryName = key + " it";
    entry.keyName = key;
    entry.commandInUse = 1;
    StoreEntry(0, g_nKeyCount - 1, entry);
}

class InstallationStart : public testing::Test {
  protected:
    InstallationStart() : previousFolder_(fs::current_path()) {
        fs::current_path(folder.Path());
        g_strWorkDir = folder.Path().string();
        AddKeyWithEntry("Play", "TV");
        EXPECT_TRUE(SaveDataFiles());
        AddKeyWithEntry("Stop", "TV");
        KillASaveOnceItsMarkerIsWritten();
        folder.Write("Zorvane.ini",
                     "[STARTUP]\r\nVERSION = 1.0\r\nPORT = COM2\r\nNO EQUALS SIGN\r\n");
        folder.Write("Remote.dat.unsaved", "");
        folder.Write("Zorvane.bin.unsaved", "");

        // A new process in that folder.
        ResetProgramState();
        g_strWorkDir.clear();
        Host host = GetHost();
        host.receivers = &receiver;
        SetHost(host);
        hosts.messages.whenShown = [this](const std::string& text) {
            events.Add("message " + text.substr(0, text.find('\n')));
        };
    }
    ~InstallationStart() override {
        StopCapture();
        fs::current_path(previousFolder_);
    }

    // Kills the save of the second key at each of its steps in turn, until one leaves the
    // marker of a save that the next start must finish.
    void KillASaveOnceItsMarkerIsWritten() {
        for (int step = 1; !InterruptedSavePending(g_strWorkDir); ++step) {
            ASSERT_LT(step, 20) << "no step left a marker";
            FaultyStore store(step, Ending::Killed);
            Host host = GetHost();
            host.files = &store;
            SetHost(host);
            try {
                SaveDataFiles();
            } catch (const Killed&) {
            }
            host.files = &hosts.files;
            SetHost(host);
        }
    }

    TempFolder folder;
    HostFixture hosts;
    Events events;
    MissingReceiver receiver{events};
    GroupViews views{events};

  private:
    fs::path previousFolder_;
};

const std::string kSaveFinished =
    "message A save of Zorvane.bin and Remote.dat was interrupted; it has now been finished, so "
    "they are in step.";
const std::string kSettingsLine = "message ini file has error at line no 4";

// The window: the folder, the save finished, the settings, the receiver they name, the recovery
// claim, the data files of the finished save, the unsaved changes of earlier sessions.
TEST_F(InstallationStart, TheWindowRunsEveryStepInOrder) {
    InstallationUse use;
    use.folder = true;
    use.settings = true;
    use.receiver = true;
    use.claimRecovery = [this] {
        events.Add("claim with " + std::to_string(g_nKeyCount) + " keys");
        return false;
    };
    use.dataFiles = true;
    use.views = &views;
    use.unsavedChangesNote = true;
    const InstallationOpened opened = OpenInstallation(use);

    EXPECT_EQ(events.lines, (Texts{kSaveFinished, kSettingsLine, "open COM2 with 0 keys",
                                   "message Unable to open port COM2", "claim with 0 keys",
                                   "group TV with 2 keys",
                                   "message Changes that could not be saved when an earlier "
                                   "session ended are kept in " +
                                       folder.Path().string() + ":"}));
    EXPECT_EQ(g_strWorkDir, folder.Path().string());
    EXPECT_TRUE(opened.completed);
    EXPECT_TRUE(opened.interruptedSaveDone);
    EXPECT_EQ(opened.settings, SettingsFileRead::FormatError);
    EXPECT_FALSE(opened.receiverOpen);
    EXPECT_EQ(ReceiverProblem(), "Unable to open port COM2");
    EXPECT_FALSE(opened.keepsRecoverySet);
    EXPECT_EQ(opened.dataFiles.keyFile, KeyFileRead::Read);
    EXPECT_EQ(opened.dataFiles.commandTable, CommandFileLoad::Loaded);
}

// A session that ends while the port message is open stops the start-up there: nothing is
// claimed or loaded for a window that is gone.
TEST_F(InstallationStart, TheEndOfTheSessionStopsItAfterTheReceiver) {
    bool ended = false;
    hosts.messages.whenShown = [&](const std::string& text) {
        events.Add("message " + text.substr(0, text.find('\n')));
        ended = ended || text.starts_with("Unable to open port");
    };
    InstallationUse use;
    use.folder = true;
    use.settings = true;
    use.receiver = true;
    use.claimRecovery = [this] {
        events.Add("claim");
        return true;
    };
    use.dataFiles = true;
    use.views = &views;
    use.ended = [&] { return ended; };
    EXPECT_FALSE(OpenInstallation(use).completed);
    EXPECT_EQ(events.lines, (Texts{kSaveFinished, kSettingsLine, "open COM2 with 0 keys",
                                   "message Unable to open port COM2"}));
    EXPECT_EQ(g_nKeyCount, 0);
}

// zorvane-cli: its main opens the folder before any command; a command then reads the settings
// and the data files, and a receiving one opens its receiver after them (a recording must find
// its keys), an inspecting one none. No recovery set is offered and no note shown.
TEST_F(InstallationStart, TheCommandLineOpensTheFolderFirstAndItsReceiverAfterTheFiles) {
    EXPECT_TRUE(OpenInstallation({.folder = true}).interruptedSaveDone);
    const InstallationOpened opened =
        OpenInstallation({.settings = true, .dataFiles = true, .views = &views});
    OpenCapturePort(g_strPortName);

    EXPECT_EQ(events.lines, (Texts{kSaveFinished, kSettingsLine, "group TV with 2 keys",
                                   "open COM2 with 2 keys", "message Unable to open port COM2"}));
    EXPECT_EQ(opened.settings, SettingsFileRead::FormatError);
    EXPECT_FALSE(opened.receiverOpen);
    EXPECT_EQ(opened.recoveryOffer, RecoveryOffer::Unavailable);
    EXPECT_EQ(g_nKeyCount, 2);
}

}  // namespace
