#pragma once

// The process-wide state. Every value keeps the name the rest of the system knows it by; the
// comment says who writes it and who reads it. Values shared between threads are atomic; the
// queues are guarded by their own mutex; the key library and the command table by g_libraryLock.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "commands/command_entry.h"
#include "core/auto_reset_event.h"
#include "core/debug_trace.h"
#include "core/host.h"
#include "core/recognition_window.h"
#include "keys/toggle_twin.h"

class EdgeSource;

// Settings in force. Written by the settings reader and Save (UI thread); read by the workers.
extern std::atomic<int> g_nErrorTolerance;  // percent; read by the matcher
extern std::atomic<int> g_nRepeatDelay;     // milliseconds; read by the recognition worker
extern std::string g_strPortName;  // "COM1".."COM4" or a device path; read once by start-up
extern std::atomic<std::uint32_t> g_dwCommMask;  // 0x20 DCD, 0x10 DSR, 0x08 CTS; read by capture
extern std::atomic<std::uint16_t> g_wParallelPortAddress;  // base address; read by port access

// Workers. g_bCaptureRunning is cleared by StopCapture; both workers loop while it is set.
extern std::atomic<int> g_bCaptureRunning;
extern std::atomic<int> g_bInfoColourToggle;  // recognition worker only
extern std::unique_ptr<EdgeSource>
    g_hCommPort;                       // the open receiver; opened and closed on the UI thread
extern MainWindowHost* g_pMainDialog;  // set at start-up; called by both workers

extern AutoResetEvent g_evEdgeData;             // set by capture after each queued duration
extern std::mutex g_csLearn;                    // guards g_learnQueue
extern std::mutex g_csRecog;                    // guards g_recogQueue
extern std::deque<std::uint32_t> g_learnQueue;  // capture appends while learning; learning reads
extern std::deque<std::uint32_t> g_recogQueue;  // capture appends; the recognition worker takes
extern RecognitionWindow g_recogWindow;         // recognition worker only
extern std::atomic<int> g_nEdgeCount;           // capture increments; learning resets and reads
extern std::atomic<int> g_bLearning;            // learning writes; capture reads

// Guards the key library and the command table: every change holds it exclusively, the
// recognition worker holds it shared once per duration.
extern std::shared_mutex g_libraryLock;

// The key library: five parallel members indexed by key index (keys/key_library.h).
extern std::vector<std::string> g_keyNames;
extern std::vector<std::uint32_t> g_keySampleCounts;
extern std::vector<std::uint32_t> g_keySampleOffsets;
extern std::vector<std::uint32_t> g_samplePool;
extern int g_nKeyCount;
// Element k: key k's toggle twin, derived with every change of the library under the same hold
// of g_libraryLock (keys/toggle_twin.h). Never stored in the key file.
extern std::vector<std::optional<ToggleTwin>> g_keyTwins;
extern std::atomic<int> g_bToggleTwins;  // 0 switches the matcher's twin pass off (--exact)
// 1: among the keys that agree at one duration the best wins; 0: the first in key order
// (--exact). Set at start-up; read by the matcher.
extern std::atomic<int> g_bBestOfAgreeingKeys;

extern CommandTable g_commandTable;  // 30 groups of 100 slots; editors write, recognition reads
extern CommandEntry g_emptyEntry;    // all empty; copied into the last slot on key deletion

extern std::atomic<int> g_nActiveGroup;        // group selector and hot-keys; read by recognition
extern std::atomic<int> g_bRepeatDelayActive;  // set by recognition, cleared by the timer
extern std::atomic<int> g_bModified;           // set by every edit of keys or commands
extern std::atomic<int> g_nCurrentPage;        // main window only
extern std::string g_strWorkDir;               // data directory, captured at start-up
extern std::atomic<int> g_bDebugMode;          // set by Save's debug trigger; read by recognition
extern DebugTrace g_debugFile;  // opened by Save, closed at close; written by recognition

// Parallel-port access: 1 until the first port operation with access on probes the port
// component, once per run (parport/port_access.h).
extern std::atomic<int> g_bIoLibraryPending;

// The Settings page's values (the page binds to them; the CLI shows them).
struct SettingsPageValues {
    int m_nPortIndex = -1;
    std::string m_strReceiverDevice;  // a receiver the COM choices cannot name; "" for them
    int m_nSignalIndex = -1;
    int m_nErrorTolerance = 0;
    std::string m_strPortAddress;
    int m_nRepeatDelay = 0;
    bool m_chkAllowSystemKey = false;           // check box "Allow To Enter System Key"
    bool m_chkMinimizeToTray = false;           // check box "Minimize To System Tray"
    std::atomic<int> m_bParallelPortAccess{0};  // read by port access on the recognition thread
    int m_bTitleClassEditing = 0;
};
extern SettingsPageValues g_settingsPage;

// The target-window dialog's Title and Class fields cannot be typed into while this is 1. It
// follows the Settings page's "Enable Title/Class String Editing" (ApplyTitleClassEditing in
// settings/settings_save.h); the dialog reads it whenever it opens.
extern int g_bTargetFieldsReadOnly;

// Puts every value above back to its start-up value (for tests). No worker may be running.
void ResetProgramState();

// The path of a data file: the data directory joined with the name.
std::string DataFilePath(const std::string& fileName);
