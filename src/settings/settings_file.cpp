#include "settings/settings_file.h"

#include <cstdint>
#include <sstream>

#include "core/data_file_io.h"
#include "core/file_store.h"
#include "core/message_host.h"
#include "core/text_rules.h"
#include "settings/receiver_file.h"
#include "settings/settings_choices.h"
#include "settings/settings_in_force.h"

namespace {

constexpr const char* kSettingsFileName = "Zorvane.ini";
constexpr std::string_view kBannerEdge = "##########################################";
constexpr std::string_view kBannerSpace = "####                                     #";
constexpr std::string_view kBannerTitle = "#### Configuration File For 'Zorvane'";

bool IsYes(std::string_view value) {
    return EqualsIgnoreCase(value, "YES");
}

const char* YesNo(bool on) {
    return on ? "YES " : "NO ";
}

void ApplyPortAndLineDefaults() {
    g_strPortName = PortNameForIndex(0);
    g_strReceiverProblem.clear();
    g_dwCommMask = CommMaskForIndex(0);
    g_settingsPage.m_nPortIndex = 0;
    g_settingsPage.m_nSignalIndex = 0;
    g_settingsPage.m_strReceiverDevice.clear();
}

// One KEY = VALUE setting, once the VERSION line has been seen. Unknown keys and values that
// fit no choice change nothing.
void ApplySetting(std::string_view key, std::string_view value) {
    SettingsPageValues& page = g_settingsPage;
    if (EqualsIgnoreCase(key, "PORT")) {
        if (int index = PortIndexForName(value); index >= 0) {
            g_strPortName = PortNameForIndex(index);
            page.m_nPortIndex = index;
        }
    } else if (EqualsIgnoreCase(key, "SIGNAL")) {
        if (int index = SignalIndexForName(value); index >= 0) {
            page.m_nSignalIndex = index;
            g_dwCommMask = CommMaskForIndex(index);
        }
    } else if (EqualsIgnoreCase(key, "ERROR_TOLERANCE")) {
        if (!value.empty()) {
            page.m_nErrorTolerance = ParseDecimalInt(value);
            g_nErrorTolerance = page.m_nErrorTolerance;
        }
    } else if (EqualsIgnoreCase(key, "REPEAT_DELAY")) {
        if (!value.empty()) {
            page.m_nRepeatDelay = ParseDecimalInt(value);
            g_nRepeatDelay = page.m_nRepeatDelay;
        }
    } else if (EqualsIgnoreCase(key, "PARALLEL_PORT_ADDRESS")) {
        if (!value.empty()) {
            page.m_strPortAddress = value;
            g_wParallelPortAddress = static_cast<std::uint16_t>(ParseHexNumber(value));
        }
    } else if (EqualsIgnoreCase(key, "ALLOW_TO_ENTER_SYSTEM_KEY")) {
        page.m_chkAllowSystemKey = IsYes(value);
    } else if (EqualsIgnoreCase(key, "MINIMIZE_TO_SYSTEM_TRAY")) {
        page.m_chkMinimizeToTray = IsYes(value);
    } else if (EqualsIgnoreCase(key, "ENABLE_PARALLEL_PORT_ACCESS")) {
        page.m_bParallelPortAccess = IsYes(value) ? 1 : 0;
    } else if (EqualsIgnoreCase(key, "ENABLE_TITLE_CLASS_STRING_EDITING")) {
        page.m_bTitleClassEditing = IsYes(value) ? 1 : 0;
    }
}

// A line inside the section. Returns false for a format error: a line that is not empty once
// its spaces and tabs are gone and has no equals sign.
bool ProcessSettingLine(std::string_view rawLine, bool& versionSeen) {
    std::string line = StripUnquotedSpaces(TrimSpaces(rawLine));
    std::erase(line, '\t');
    if (line.empty())
        return true;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string_view key = std::string_view(line).substr(0, equals);
    const std::string_view value = std::string_view(line).substr(equals + 1);
    if (EqualsIgnoreCase(key, "VERSION") && EqualsIgnoreCase(value, "1.0"))
        versionSeen = true;
    if (versionSeen)
        ApplySetting(key, value);
    return true;
}

SettingsFileRead ReadSettingsLines(std::istream& in) {
    bool inSection = false;
    bool versionSeen = false;
    std::int64_t lineNumber = 1;
    for (std::string line = ReadSettingsLine(in); !EqualsIgnoreCase(line, kSettingsEndText);
         line = ReadSettingsLine(in), ++lineNumber) {
        if (inSection && !ProcessSettingLine(line, versionSeen)) {
            ShowMessage("ini file has error at line no " + std::to_string(lineNumber),
                        MessageButtons::Ok);
            return SettingsFileRead::FormatError;
        }
        if (EqualsIgnoreCase(line, "[startup]"))
            inSection = true;
    }
    return versionSeen ? SettingsFileRead::Read : SettingsFileRead::NoSettings;
}

SettingsFileRead ReadSettingsLinesAt(const std::string& path) {
    ApplyPortAndLineDefaults();
    FileRead file = ReadDataFile(path);
    if (file.status == FileRead::Status::Missing) {
        RememberDataFile(path, DataFileCondition::Missing);
        return SettingsFileRead::Missing;
    }
    if (file.status != FileRead::Status::Read) {
        RememberDataFile(path, DataFileCondition::Unreadable, file.reason);
        return SettingsFileRead::Unreadable;
    }
    std::istringstream in(std::move(file.bytes));
    SettingsFileRead read = ReadSettingsLines(in);
    switch (read) {
        case SettingsFileRead::Read:
            RememberDataFile(path, DataFileCondition::Read);
            break;
        case SettingsFileRead::NoSettings:
            RememberDataFile(path, DataFileCondition::NothingRead,
                             "it holds no [STARTUP] section with VERSION = 1.0");
            break;
        default:
            RememberDataFile(path, DataFileCondition::LoadedWithMessage);
            break;
    }
    return read;
}

}  // namespace

std::string ReadSettingsLine(std::istream& in) {
    std::string line;
    if (!std::getline(in, line))
        return std::string(kSettingsEndText);
    const bool endedAtLineFeed = !in.eof();
    if (endedAtLineFeed && !line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::string StripUnquotedSpaces(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c != ' ' || quoted)
            result += c;
    }
    return result;
}

void InitSettingsPageValues() {
    g_settingsPage.m_bTitleClassEditing = 0;
    g_settingsPage.m_strPortAddress = FormatHexByte(g_wParallelPortAddress);
    g_settingsPage.m_nErrorTolerance = g_nErrorTolerance;
    g_settingsPage.m_nRepeatDelay = g_nRepeatDelay;
}

SettingsFileRead ReadSettingsFile() {
    return ReadSettingsFile(DataFilePath(kSettingsFileName));
}

SettingsFileRead ReadSettingsFile(const std::string& path) {
    const SettingsFileRead read = ReadSettingsLinesAt(path);
    ReadReceiverFile(ReceiverFileBeside(path));
    return read;
}

SettingsFileRead ReadSettingsFile(std::istream& in) {
    ApplyPortAndLineDefaults();
    return ReadSettingsLines(in);
}

std::string SettingsFileText() {
    return SettingsFileText(g_nErrorTolerance, g_nRepeatDelay);
}

std::string SettingsFileText(int errorTolerance, int repeatDelay) {
    const SettingsPageValues& page = g_settingsPage;
    std::string title(kBannerTitle);
    title.resize(kBannerEdge.size() - 1, ' ');
    title += '#';

    const std::string lines[] = {
        std::string(kBannerEdge),
        std::string(kBannerSpace),
        title,
        std::string(kBannerSpace),
        std::string(kBannerEdge),
        "",
        "[STARTUP]",
        "",
        "VERSION = 1.0",
        "",
        std::string("PORT = ") + PortNameForIndex(page.m_nPortIndex),
        "",
        std::string("SIGNAL = ") + SignalNameForIndex(page.m_nSignalIndex),
        "",
        "ERROR_TOLERANCE  = " + std::to_string(errorTolerance),
        "",
        "PARALLEL_PORT_ADDRESS   = " + page.m_strPortAddress,
        "",
        "REPEAT_DELAY   = " + std::to_string(repeatDelay),
        "",
        std::string("ALLOW_TO_ENTER_SYSTEM_KEY = ") + YesNo(page.m_chkAllowSystemKey),
        "",
        std::string("MINIMIZE_TO_SYSTEM_TRAY = ") + YesNo(page.m_chkMinimizeToTray),
        "",
        std::string("ENABLE_PARALLEL_PORT_ACCESS = ") + YesNo(page.m_bParallelPortAccess != 0),
        "",
        std::string("ENABLE_TITLE_CLASS_STRING_EDITING = ") + YesNo(page.m_bTitleClassEditing != 0),
        "",
    };
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

bool WriteSettingsFile() {
    return WriteSettingsFile(DataFilePath(kSettingsFileName));
}

std::optional<std::string> ReplaceSettingsFile(const std::string& path) {
    std::string reason;
    if (!WriteWholeFile(path, SettingsFileText(), &reason))
        return WithReason(kSettingsWriteFailed, reason);
    RememberDataFileSaved(path);
    return std::nullopt;
}

bool WriteSettingsFile(const std::string& path) {
    return ShowWriteFailure(ReplaceSettingsFile(path));
}
