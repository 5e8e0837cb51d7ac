/*
 * Converts between the receiver file's single line and the receiver device. ReceiverOfBytes sorts
 * the bytes into a device, an empty string for the COM port line, or a problem, and
 * ReadReceiverFile applies the result to the port in force. A port already in g_strPortName
 * survives only a missing file or the COM port line, so this read has to come after whatever sets
 * the COM port.
 */
#include "settings/receiver_file.h"

#include <algorithm>

#include "core/data_file_io.h"
#include "core/file_store.h"
#include "core/message_host.h"
#include "core/path_names.h"
#include "core/text_rules.h"
#include "settings/settings_in_force.h"

namespace {

// The receiver that the file's bytes name: a device, or "" for the settings file's COM port;
// otherwise why the bytes are not what this program writes.
struct ReceiverLine {
    std::optional<std::string> device;
    std::string problem;
};

ReceiverLine ReceiverOfBytes(std::string_view bytes) {
    // Only one line end comes off: "/dev/lirc0\r\n" becomes "/dev/lirc0", while a break between
    // two names stays and fails the control check.
    if (bytes.ends_with('\n'))
        bytes.remove_suffix(bytes.ends_with("\r\n") ? 2 : 1);
    const std::string line = TrimSpaces(bytes);
    if (line.empty())
        return {std::nullopt, "it names no receiver"};
    const bool control = std::any_of(line.begin(), line.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and a UTF-8
        // path would be refused.
        return static_cast<unsigned char>(c) < 0x20 || c == '\x7F';
    });
    if (control)
        return {std::nullopt, "it holds something other than one line naming a receiver"};
    return {line == kComPortLine ? std::string() : line, {}};
}

}  // namespace

std::string ReceiverFileBeside(const std::string& settingsPath) {
    return FolderPrefixOf(settingsPath) + kReceiverFileName;
}

void ReadReceiverFile(const std::string& path) {
    FileRead file = ReadDataFile(path);
    if (file.status == FileRead::Status::Missing) {
        RememberDataFile(path, DataFileCondition::Missing);
        return;
    }
    if (file.status == FileRead::Status::Read) {
        const ReceiverLine line = ReceiverOfBytes(file.bytes);
        if (line.device) {
            RememberDataFile(path, DataFileCondition::Read);
            if (!line.device->empty()) {
                g_strPortName = *line.device;
                g_settingsPage.m_strReceiverDevice = *line.device;
            }
            return;
        }
        RememberDataFile(path, DataFileCondition::NothingRead, line.problem);
    } else {
        RememberDataFile(path, DataFileCondition::Unreadable, file.reason);
    }
    g_strPortName.clear();
    g_strReceiverProblem = path + ": " + ReplacementConcern(path).value_or("not read cleanly");
    ShowMessage(g_strReceiverProblem + ".\n" + kReceiverUnknown, MessageButtons::Ok,
                MessageIcon::Warning);
}

// Mirrors ReceiverOfBytes: "" is written as kComPortLine, which reads back as "".
std::string ReceiverFileText(const std::string& device) {
    return (device.empty() ? std::string(kComPortLine) : device) + "\n";
}
