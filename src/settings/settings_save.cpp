#include "settings/settings_save.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/data_file_io.h"
#include "core/debug_trace.h"
#include "core/file_store.h"
#include "core/files_together.h"
#include "core/host.h"
#include "core/message_host.h"
#include "core/path_names.h"
#include "core/text_rules.h"
#include "settings/receiver_file.h"
#include "settings/settings_choices.h"
#include "settings/settings_file.h"
#include "settings/settings_in_force.h"

namespace {

// A whole number that fits 32 bits: an optional sign and digits, blanks allowed around them.
std::optional<int> WholeNumber(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (text.starts_with('+'))
        text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The tolerance's whole number from 0 to 100, or the message that says what is wanted.
std::optional<int> ReadTolerance(std::string_view text) {
    std::optional<int> value = WholeNumber(text);
    if (!value) {
        ShowMessage(kNotAnInteger, MessageButtons::Ok, MessageIcon::Warning);
        return std::nullopt;
    }
    if (*value < 0 || *value > 100) {
        ShowMessage(kToleranceOutOfRange, MessageButtons::Ok, MessageIcon::Warning);
        return std::nullopt;
    }
    return value;
}

bool IsDebugTriggerPair() {
    return g_settingsPage.m_nErrorTolerance == kDebugTriggerTolerance &&
           g_settingsPage.m_nRepeatDelay == kDebugTriggerRepeatDelay;
}

// What a save puts in force once the files hold it.
struct SavedValues {
    std::uint16_t address = 0;
    int tolerance = 0;
    int repeatDelay = 0;
    bool debugModeOn = false;  // the trigger pair: debug mode on, 35 and 500 in force
};

SavedValues ValuesToSave(DebugTrigger trigger) {
    const SettingsPageValues& page = g_settingsPage;
    const auto address = static_cast<std::uint16_t>(ParseHexNumber(page.m_strPortAddress));
    if (trigger == DebugTrigger::Honoured && !g_bDebugMode && IsDebugTriggerPair())
        return {address, 35, 500, true};
    return {address, page.m_nErrorTolerance, page.m_nRepeatDelay, false};
}

void PutValuesInForce(const SavedValues& values) {
    g_wParallelPortAddress = values.address;
    g_nErrorTolerance = values.tolerance;
    g_nRepeatDelay = values.repeatDelay;
    if (!values.debugModeOn)
        return;
    std::string reason;
    if (!g_debugFile.Open("Zorvane_Debug.txt", &reason)) {
        ShowMessage(WithReason("The debug trace cannot be written: Zorvane_Debug.txt", reason),
                    MessageButtons::Ok, MessageIcon::Warning);
        return;
    }
    g_bDebugMode = 1;
    ShowMessage("Debug mode enabled");
}

// What the user is told of a save that failed: the file and the system's reason.
std::string SaveFailedMessage(const FailedFile& failed, const std::string& file,
                              const std::string& receiverFile, bool pair) {
    const bool ours = failed.path == file || failed.path == receiverFile;
    const std::string message =
        WithReason(failed.path == receiverFile ? kReceiverWriteFailed : kSettingsWriteFailed,
                   ours ? failed.reason : FileNameOf(failed.path) + ": " + failed.reason);
    if (!pair)
        return message;
    return message + "\nNeither " + FileNameOf(file) + " nor " + kReceiverFileName +
           " was changed.";
}

// The settings file and, when the page names a device or the receiver file is there, the
// receiver file, replaced together.
std::optional<std::string> ReplaceSettingsFiles(const std::string& file,
                                                const std::string& receiverFile,
                                                const SavedValues& values) {
    const std::string& device = g_settingsPage.m_strReceiverDevice;
    std::vector<FileReplacement> files{
        {file, SettingsFileText(values.tolerance, values.repeatDelay)}};
    if (!device.empty() || GetHost().files->Identify(receiverFile))
        files.push_back({receiverFile, ReceiverFileText(device)});
    const bool pair = files.size() > 1;
    for (const FileReplacement& replacement : files)
        if (std::optional<std::string> oversize = OversizeReason(replacement.bytes))
            return SaveFailedMessage({replacement.path, *oversize}, file, receiverFile, pair);
    if (std::optional<FailedFile> failed = ReplaceFilesTogether(g_strWorkDir, files))
        return SaveFailedMessage(*failed, file, receiverFile, pair);
    RememberDataFileSaved(file);
    if (pair)
        RememberDataFileSaved(receiverFile);
    return std::nullopt;
}

bool PortOrLineChanged() {
    const SettingsPageValues& page = g_settingsPage;
    const std::string chosen = page.m_strReceiverDevice.empty()
                                   ? PortNameForIndex(page.m_nPortIndex)
                                   : page.m_strReceiverDevice;
    return chosen != g_strPortName ||
           CommMaskForIndex(g_settingsPage.m_nSignalIndex) != g_dwCommMask;
}

}  // namespace

SettingsControls SettingsControlsFromPage() {
    const SettingsPageValues& page = g_settingsPage;
    return {page.m_strPortAddress,
            std::to_string(page.m_nErrorTolerance),
            page.m_bParallelPortAccess != 0,
            page.m_bTitleClassEditing != 0,
            page.m_strReceiverDevice.empty() ? page.m_nPortIndex : -1,
            page.m_strReceiverDevice,
            page.m_nSignalIndex,
            std::to_string(page.m_nRepeatDelay)};
}

bool ReadSettingsControls(const SettingsControls& controls) {
    SettingsPageValues& page = g_settingsPage;
    page.m_strPortAddress = controls.portAddress;
    std::optional<int> tolerance = ReadTolerance(controls.errorTolerance);
    if (!tolerance)
        return false;
    page.m_nErrorTolerance = *tolerance;
    page.m_bParallelPortAccess = controls.parallelPortAccess ? 1 : 0;
    page.m_bTitleClassEditing = controls.titleClassEditing ? 1 : 0;
    page.m_strReceiverDevice = controls.receiverDevice;
    if (controls.receiverDevice.empty() || controls.portIndex >= 0)
        page.m_nPortIndex = controls.portIndex;
    page.m_nSignalIndex = controls.signalIndex;
    std::optional<int> repeatDelay = WholeNumber(controls.repeatDelay);
    if (!repeatDelay) {
        ShowMessage(kNotAnInteger, MessageButtons::Ok, MessageIcon::Warning);
        return false;
    }
    page.m_nRepeatDelay = *repeatDelay;
    return true;
}

SettingsSave SaveSettings(const SettingsControls& controls, DebugTrigger trigger,
                          const std::string& path) {
    if (!ReadSettingsControls(controls))
        return SettingsSave::Refused;
    const SavedValues values = ValuesToSave(trigger);
    const std::string file = path.empty() ? DataFilePath("Zorvane.ini") : path;
    const std::string receiverFile = ReceiverFileBeside(file);
    if (!SaveWithConsent({file, receiverFile}, kSettingsWriteFailed,
                         [&] { return ReplaceSettingsFiles(file, receiverFile, values); }))
        return SettingsSave::NotWritten;
    PutValuesInForce(values);
    if (PortOrLineChanged()) {
        ShowMessage(kSettingsSavedRestart);
        return SettingsSave::RestartNeeded;
    }
    ShowMessage(kSettingsSaved);
    return SettingsSave::Saved;
}

void ApplyTitleClassEditing() {
    g_bTargetFieldsReadOnly = g_settingsPage.m_bTitleClassEditing ? 0 : 1;
}
