#pragma once

#include <optional>
#include <string>

// The receiver file (Zorvane.receiver) beside the settings file: the device path of a receiver
// that the settings file's PORT line cannot name ("/dev/lirc0", "/dev/ttyUSB0"), on one line.
// The settings file keeps its COM port, so a copy of the folder on another system still reads
// it; while the receiver file names a device, that device is the receiver here.

inline constexpr const char* kReceiverFileName = "Zorvane.receiver";
inline constexpr const char* kReceiverWriteFailed =
    "Unable to save the receiver to Zorvane.receiver";

// The receiver file in the folder of the settings file at the path.
std::string ReceiverFileBeside(const std::string& settingsPath);

// Reads the receiver file: a device named there becomes the port in force (g_strPortName) and
// the page's receiver device. A missing or empty file changes nothing. The file is remembered
// for later saves as what it was found to be.
void ReadReceiverFile(const std::string& path);

// Writes the page's receiver device to the file, or removes the file when the page names none.
// None when that was done; otherwise kReceiverWriteFailed with the system's reason on its
// second line, the file left as it was.
std::optional<std::string> ReplaceReceiverFile(const std::string& path);
