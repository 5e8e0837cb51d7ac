#pragma once

#include <optional>
#include <string>
#include <string_view>

// The receiver file (Zorvane.receiver) beside the settings file: the device path of a receiver
// that the settings file's PORT line cannot name ("/dev/lirc0", "/dev/ttyUSB0"), on one line.
// The settings file keeps its COM port, so a copy of the folder on another system still reads
// it; while the receiver file names a device, that device is the receiver here. The line
// kComPortLine says that the receiver is the settings file's COM port. The two files are saved
// together (settings/settings_save.h).

inline constexpr const char* kReceiverFileName = "Zorvane.receiver";
inline constexpr std::string_view kComPortLine = "COM port of Zorvane.ini";
inline constexpr const char* kReceiverWriteFailed =
    "Unable to save the receiver to Zorvane.receiver";
// The second line of the message about a receiver file that was not read cleanly, below the
// file and why.
inline constexpr const char* kReceiverUnknown =
    "The receiver is not known: Zorvane opens none rather than the port of Zorvane.ini. Choose "
    "the receiver again in the settings and save them.";

// The receiver file in the folder of the settings file at the path.
std::string ReceiverFileBeside(const std::string& settingsPath);

// Reads the receiver file. A device named there becomes the port in force (g_strPortName) and
// the page's receiver device; a missing file or kComPortLine changes nothing. A file that is
// there but was not read cleanly (it cannot be opened, is no regular file or too large, or holds
// anything but one line naming a receiver) leaves the receiver unknown: g_strPortName empty,
// g_strReceiverProblem naming the file and why, a message saying so. The file is remembered
// for later saves as what it was found to be.
void ReadReceiverFile(const std::string& path);

// The file as a save writes it for the page's receiver device ("" for the COM port).
std::string ReceiverFileText(const std::string& device);
