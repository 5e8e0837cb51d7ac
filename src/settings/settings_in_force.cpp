#include "settings/settings_in_force.h"

std::atomic<int> g_nErrorTolerance{35};
std::atomic<int> g_nRepeatDelay{500};
std::string g_strPortName = "COM1";
std::string g_strReceiverProblem;
std::atomic<std::uint32_t> g_dwCommMask{0};
std::atomic<std::uint16_t> g_wParallelPortAddress{0x378};

SettingsPageValues g_settingsPage;
int g_bTargetFieldsReadOnly = 1;

void ResetSettingsState() {
    g_nErrorTolerance = 35;
    g_nRepeatDelay = 500;
    g_strPortName = "COM1";
    g_strReceiverProblem.clear();
    g_dwCommMask = 0;
    g_wParallelPortAddress = 0x378;

    SettingsPageValues& page = g_settingsPage;
    page.m_nPortIndex = -1;
    page.m_strReceiverDevice.clear();
    page.m_nSignalIndex = -1;
    page.m_nErrorTolerance = 0;
    page.m_strPortAddress.clear();
    page.m_nRepeatDelay = 0;
    page.m_chkAllowSystemKey = false;
    page.m_chkMinimizeToTray = false;
    page.m_bParallelPortAccess = 0;
    page.m_bTitleClassEditing = 0;
    g_bTargetFieldsReadOnly = 1;
}
