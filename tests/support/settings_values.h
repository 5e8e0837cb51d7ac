/*
 * Gathers the settings, which are spread over globals in force and fields of the Settings page,
 * into one value a test can take, put back and compare. Tolerance, repeat delay and port address
 * appear twice, since the page and the values in force can differ.
 */
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "settings/settings_in_force.h"

// Every value the settings file sets, in force and on the Settings page, as one value to compare.
// The defaults are what reading a file without settings gives.
struct SettingsValues {
    std::string portName = "COM1";
    std::uint32_t commMask = 0x20;
    int tolerance = 35;
    int repeatDelay = 500;
    std::uint16_t address = 0x378;
    int portIndex = 0;
    int signalIndex = 0;
    int pageTolerance = 35;
    int pageRepeatDelay = 500;
    std::string addressText = "0x378";
    bool allowSystemKey = false;
    bool minimizeToTray = false;
    int parallelPortAccess = 0;
    int titleClassEditing = 0;
    bool operator==(const SettingsValues&) const = default;
};

inline SettingsValues CurrentSettingsValues() {
    const SettingsPageValues& page = g_settingsPage;
    // Filled by position, so the order must follow the declarations above: swapping two int fields
    // would still compile and mix up their values.
    return {g_strPortName,
            g_dwCommMask,
            g_nErrorTolerance,
            g_nRepeatDelay,
            g_wParallelPortAddress,
            page.m_nPortIndex,
            page.m_nSignalIndex,
            page.m_nErrorTolerance,
            page.m_nRepeatDelay,
            page.m_strPortAddress,
            page.m_chkAllowSystemKey,
            page.m_chkMinimizeToTray,
            page.m_bParallelPortAccess,
            page.m_bTitleClassEditing};
}

// Puts the values in force and on the page.
inline void PutSettingsValues(const SettingsValues& v) {
    // A reference, so the assignments change the page itself. Nothing is checked, converted or
    // written to a file here, so a test can also put in a combination where page and force
    // disagree.
    SettingsPageValues& page = g_settingsPage;
    g_strPortName = v.portName;
    g_dwCommMask = v.commMask;
    g_nErrorTolerance = v.tolerance;
    g_nRepeatDelay = v.repeatDelay;
    g_wParallelPortAddress = v.address;
    page.m_nPortIndex = v.portIndex;
    page.m_nSignalIndex = v.signalIndex;
    page.m_nErrorTolerance = v.pageTolerance;
    page.m_nRepeatDelay = v.pageRepeatDelay;
    page.m_strPortAddress = v.addressText;
    page.m_chkAllowSystemKey = v.allowSystemKey;
    page.m_chkMinimizeToTray = v.minimizeToTray;
    page.m_bParallelPortAccess = v.parallelPortAccess;
    page.m_bTitleClassEditing = v.titleClassEditing;
}

// GoogleTest finds this through the argument's namespace and uses it when a comparison fails. In
// pairs the value in force comes first: tol 20/35 is 20 in force and 35 on the page. Numbers are
// decimal, so address 0x378 prints as 888.
inline void PrintTo(const SettingsValues& v, std::ostream* os) {
    *os << v.portName << " mask " << v.commMask << " tol " << v.tolerance << "/" << v.pageTolerance
        << " delay " << v.repeatDelay << "/" << v.pageRepeatDelay << " addr " << v.address << " '"
        << v.addressText << "' port " << v.portIndex << " signal " << v.signalIndex << " switches "
        << v.allowSystemKey << v.minimizeToTray << v.parallelPortAccess << v.titleClassEditing;
}
