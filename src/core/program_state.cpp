/*
 * Defines the process-wide values with their start-up contents and puts them back on request. The
 * reset repeats the defaults by hand, so a changed default must be changed there too. It takes the
 * queue locks and the library lock one after another, never nested; the receiver, the recognition
 * window and the plain strings are reset without a lock, which is why the workers must have
 * stopped.
 */
#include "core/program_state.h"

#include "capture/edge_source.h"
#include "core/data_file_io.h"

std::atomic<int> g_nErrorTolerance{35};
std::atomic<int> g_nRepeatDelay{500};
std::string g_strPortName = "COM1";
std::atomic<std::uint32_t> g_dwCommMask{0};
std::atomic<std::uint16_t> g_wParallelPortAddress{0x378};

std::atomic<int> g_bCaptureRunning{1};
std::atomic<int> g_bInfoColourToggle{1};
// The header only forward-declares EdgeSource; destroying it through the unique_ptr needs the full
// type included here.
std::unique_ptr<EdgeSource> g_hCommPort;
MainWindowHost* g_pMainDialog = nullptr;

AutoResetEvent g_evEdgeData;
std::mutex g_csLearn;
std::mutex g_csRecog;
std::deque<std::uint32_t> g_learnQueue;
std::deque<std::uint32_t> g_recogQueue;
RecognitionWindow g_recogWindow;
std::atomic<int> g_nEdgeCount{0};
std::atomic<int> g_bLearning{0};

std::shared_mutex g_libraryLock;

std::vector<std::string> g_keyNames;
std::vector<std::uint32_t> g_keySampleCounts;
std::vector<std::uint32_t> g_keySampleOffsets{0};
std::vector<std::uint32_t> g_samplePool;
int g_nKeyCount = 0;
std::vector<std::optional<ToggleTwin>> g_keyTwins;
std::atomic<int> g_bToggleTwins{1};
std::atomic<int> g_bBestOfAgreeingKeys{1};

CommandTable g_commandTable;
CommandEntry g_emptyEntry;

std::atomic<int> g_nActiveGroup{0};
std::atomic<int> g_bRepeatDelayActive{0};
std::atomic<int> g_bModified{0};
std::atomic<int> g_nCurrentPage{0};
std::string g_strWorkDir;
std::atomic<int> g_bDebugMode{0};
DebugTrace g_debugFile;

std::atomic<int> g_bIoLibraryPending{1};

SettingsPageValues g_settingsPage;
int g_bTargetFieldsReadOnly = 1;

void ResetProgramState() {
    g_nErrorTolerance = 35;
    g_nRepeatDelay = 500;
    g_strPortName = "COM1";
    g_dwCommMask = 0;
    g_wParallelPortAddress = 0x378;

    g_bCaptureRunning = 1;
    g_bInfoColourToggle = 1;
    g_hCommPort.reset();
    g_pMainDialog = nullptr;

    // A signal left set would wake the next waiter although the queues are empty.
    g_evEdgeData.Reset();
    {
        std::lock_guard lock(g_csLearn);
        g_learnQueue.clear();
    }
    {
        std::lock_guard lock(g_csRecog);
        g_recogQueue.clear();
    }
    g_recogWindow.Clear();
    g_nEdgeCount = 0;
    g_bLearning = 0;

    {
        // One exclusive hold covers the key vectors and the command table, so no reader can see
        // them disagree about which keys exist.
        std::unique_lock lock(g_libraryLock);
        g_keyNames.clear();
        g_keySampleCounts.clear();
        // An empty library still has one offset, 0, as at start-up; clear() would leave none.
        g_keySampleOffsets.assign(1, 0);
        g_samplePool.clear();
        g_nKeyCount = 0;
        g_keyTwins.clear();
        for (CommandGroup& group : g_commandTable)
            group.fill(CommandEntry{});
    }
    g_emptyEntry = CommandEntry{};

    g_nActiveGroup = 0;
    g_bRepeatDelayActive = 0;
    g_bModified = 0;
    g_nCurrentPage = 0;
    ForgetDataFiles();
    g_strWorkDir.clear();
    g_bDebugMode = 0;
    g_bToggleTwins = 1;
    g_bBestOfAgreeingKeys = 1;
    g_debugFile.Close();
    g_bIoLibraryPending = 1;

    // Reset member by member because the atomic member makes the struct non-assignable.
    g_settingsPage.m_nPortIndex = -1;
    g_settingsPage.m_strReceiverDevice.clear();
    g_settingsPage.m_nSignalIndex = -1;
    g_settingsPage.m_nErrorTolerance = 0;
    g_settingsPage.m_strPortAddress.clear();
    g_settingsPage.m_nRepeatDelay = 0;
    g_settingsPage.m_chkAllowSystemKey = false;
    g_settingsPage.m_chkMinimizeToTray = false;
    g_settingsPage.m_bParallelPortAccess = 0;
    g_settingsPage.m_bTitleClassEditing = 0;
    g_bTargetFieldsReadOnly = 1;
}

// Without a data directory the bare name is returned, which the system resolves against the
// current directory; joining it anyway would give "/Remote.dat", a file in the root folder.
std::string DataFilePath(const std::string& fileName) {
    if (g_strWorkDir.empty())
        return fileName;
    return g_strWorkDir + "/" + fileName;
}
