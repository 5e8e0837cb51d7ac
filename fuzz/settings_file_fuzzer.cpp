// Reads any bytes as a settings file (Zorvane.ini). Checks that the values in force are within
// their choice tables and agree with the Settings page values, and that a file read without a
// message, written back and read again, gives the same values.

#include <cstdint>
#include <sstream>
#include <string>

#include "core/program_state.h"
#include "core/text_rules.h"
#include "fuzz_support.h"
#include "settings/settings_choices.h"
#include "settings/settings_file.h"

namespace {

struct Settings {
    std::string portName;
    std::uint32_t commMask;
    int errorTolerance;
    int repeatDelay;
    std::uint16_t parallelPortAddress;
    int portIndex;
    int signalIndex;
    int pageErrorTolerance;
    std::string portAddressText;
    int pageRepeatDelay;
    bool allowSystemKey;
    bool minimizeToTray;
    int parallelPortAccess;
    int titleClassEditing;
    bool operator==(const Settings&) const = default;
};

Settings SettingsInForce() {
    const SettingsPageValues& page = g_settingsPage;
    return {g_strPortName,
            g_dwCommMask,
            g_nErrorTolerance,
            g_nRepeatDelay,
            g_wParallelPortAddress,
            page.m_nPortIndex,
            page.m_nSignalIndex,
            page.m_nErrorTolerance,
            page.m_strPortAddress,
            page.m_nRepeatDelay,
            page.m_chkAllowSystemKey,
            page.m_chkMinimizeToTray,
            page.m_bParallelPortAccess,
            page.m_bTitleClassEditing};
}

void PutBack(const Settings& s) {
    SettingsPageValues& page = g_settingsPage;
    g_strPortName = s.portName;
    g_dwCommMask = s.commMask;
    g_nErrorTolerance = s.errorTolerance;
    g_nRepeatDelay = s.repeatDelay;
    g_wParallelPortAddress = s.parallelPortAddress;
    page.m_nPortIndex = s.portIndex;
    page.m_nSignalIndex = s.signalIndex;
    page.m_nErrorTolerance = s.pageErrorTolerance;
    page.m_strPortAddress = s.portAddressText;
    page.m_nRepeatDelay = s.pageRepeatDelay;
    page.m_chkAllowSystemKey = s.allowSystemKey;
    page.m_chkMinimizeToTray = s.minimizeToTray;
    page.m_bParallelPortAccess = s.parallelPortAccess;
    page.m_bTitleClassEditing = s.titleClassEditing;
}

void CheckSettings(const Settings& s) {
    Require(s.portIndex >= 0 && s.portIndex < kPortChoiceCount, "the port is one of the choices");
    Require(s.portName == PortNameForIndex(s.portIndex), "the port in force is the page's port");
    Require(s.signalIndex >= 0 && s.signalIndex < kSignalChoiceCount,
            "the line is one of the choices");
    Require(s.commMask == CommMaskForIndex(s.signalIndex), "the mask in force is the page's line");
    Require(s.errorTolerance == s.pageErrorTolerance, "the tolerance in force is the page's");
    Require(s.repeatDelay == s.pageRepeatDelay, "the repeat delay in force is the page's");
    Require(
        !s.portAddressText.empty() &&
            s.parallelPortAddress == static_cast<std::uint16_t>(ParseHexNumber(s.portAddressText)),
        "the address in force is the page's address text");
    Require((s.parallelPortAccess == 0 || s.parallelPortAccess == 1) &&
                (s.titleClassEditing == 0 || s.titleClassEditing == 1),
            "the switches are 0 or 1");
}

// Reads the text as start-up does, from the values ResetProgramState gives: the page starts from
// the values in force.
SettingsFileRead Read(std::string text) {
    static const Settings startUp = SettingsInForce();
    PutBack(startUp);
    InitSettingsPageValues();
    std::istringstream in(std::move(text));
    return ReadSettingsFile(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MessageLog& messages = StartRun();
    const SettingsFileRead result = Read(std::string(AsText(data, size)));
    const Settings read = SettingsInForce();
    CheckSettings(read);
    Require(messages.texts.empty() == (result != SettingsFileRead::FormatError),
            "a message is shown for a format error only");
    Require(messages.texts.size() <= 1, "at most one message");
    if (!messages.texts.empty())
        return 0;

    const std::string text = SettingsFileText();
    StartRun();
    Require(Read(text) == SettingsFileRead::Read, "the written file has the settings");
    Require(messages.texts.empty(), "the written file reads without a message");
    Require(SettingsInForce() == read, "the written file reads back to the same settings");
    return 0;
}
