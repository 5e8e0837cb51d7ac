#include "settings/receiver_file.h"

#include "core/data_file_io.h"
#include "core/host.h"
#include "core/path_names.h"
#include "core/text_rules.h"
#include "settings/settings_in_force.h"

std::string ReceiverFileBeside(const std::string& settingsPath) {
    return FolderPrefixOf(settingsPath) + kReceiverFileName;
}

void ReadReceiverFile(const std::string& path) {
    FileRead file = ReadDataFile(path);
    if (file.status == FileRead::Status::Missing) {
        RememberDataFile(path, DataFileCondition::Missing);
        return;
    }
    if (file.status != FileRead::Status::Read) {
        RememberDataFile(path, DataFileCondition::Unreadable, file.reason);
        return;
    }
    const std::string device = TrimSpaces(file.bytes.substr(0, file.bytes.find_first_of("\r\n")));
    if (device.empty()) {
        RememberDataFile(path, DataFileCondition::NothingRead, "it names no device");
        return;
    }
    RememberDataFile(path, DataFileCondition::Read);
    g_strPortName = device;
    g_settingsPage.m_strReceiverDevice = device;
}

std::optional<std::string> ReplaceReceiverFile(const std::string& path) {
    const std::string& device = g_settingsPage.m_strReceiverDevice;
    std::string reason;
    if (device.empty()) {
        FileStore* files = GetHost().files;
        if (!files || !files->Identify(path) || files->RemoveFile(path, reason))
            return std::nullopt;
        return WithReason(kReceiverWriteFailed, reason);
    }
    if (!WriteWholeFile(path, device + "\n", &reason))
        return WithReason(kReceiverWriteFailed, reason);
    RememberDataFileSaved(path);
    return std::nullopt;
}
