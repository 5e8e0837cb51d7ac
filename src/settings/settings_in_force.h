#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The settings in force and the Settings page's values. The settings reader and the page's Save
// write them on the user-interface thread (the CLI's main thread), before the workers start or
// while they run; the workers read the atomic ones.

extern std::atomic<int> g_nErrorTolerance;  // percent; read by the matcher
extern std::atomic<int> g_nRepeatDelay;     // milliseconds; read by the recognition worker
extern std::string g_strPortName;  // "COM1".."COM4" or a device path; read once by start-up
// Why the receiver is not known: the receiver file (Zorvane.receiver) is there but was not read
// cleanly, and g_strPortName is then empty rather than the settings file's COM port, so that
// nothing opens that port in its place. "" while the receiver is known.
extern std::string g_strReceiverProblem;
extern std::atomic<std::uint32_t> g_dwCommMask;  // 0x20 DCD, 0x10 DSR, 0x08 CTS; read by capture
extern std::atomic<std::uint16_t> g_wParallelPortAddress;  // base address; read by port access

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

// Every value above back to its start-up value.
void ResetSettingsState();
