#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>

// The settings file (Zorvane.ini): a banner, the section line "[STARTUP]" and KEY = VALUE lines.
// Its values go to the values in force (g_strPortName, g_dwCommMask, g_nErrorTolerance,
// g_nRepeatDelay, g_wParallelPortAddress) and to the Settings page values (g_settingsPage).

// Returned by ReadSettingsLine when nothing more can be read; a line with this text, in any
// case, ends reading as well.
inline constexpr std::string_view kSettingsEndText =
    "END_OF_FILE_ENCOUNTERED_PLEASE_TERMINATE_READ";

// The next line without its line end (a CR directly before the LF is dropped). A last line
// without line feed is a line; after it comes kSettingsEndText.
std::string ReadSettingsLine(std::istream& in);

// The text with every space removed that does not stand between double quotes; the quotes stay.
std::string StripUnquotedSpaces(std::string_view text);

// The page values the Settings page starts from before the file is read: title and class
// editing off, the address text, tolerance and repeat delay from the values in force.
void InitSettingsPageValues();

// Reads DataFilePath("Zorvane.ini"), or the given file or stream. Port and line first go back to
// COM1 and DCD; a missing file leaves the defaults without a message. A setting line without an
// equals sign shows "ini file has error at line no N" once and ends reading. Opens no port. A
// file read by path is remembered for later saves as what it was found to be; the receiver file
// beside it is read after it (a device it names replaces the COM port; one not read cleanly
// leaves the receiver unknown, see settings/receiver_file.h).
enum class SettingsFileRead {
    Read,         // the section and the version line were found: the settings were read
    NoSettings,   // no "[STARTUP]" section or no "VERSION = 1.0": nothing was read
    FormatError,  // a line without an equals sign stopped reading (the message was shown)
    Missing,      // no file: the defaults stay
    Unreadable,   // it exists but could not be read, or it is not a regular file of at most
                  // 16 MiB: the defaults stay
};
SettingsFileRead ReadSettingsFile();
SettingsFileRead ReadSettingsFile(const std::string& path);
SettingsFileRead ReadSettingsFile(std::istream& in);

// The whole file as Save writes it: port, line, address text and the four switches from the
// page values, tolerance and repeat delay from the values in force or as given.
std::string SettingsFileText();
std::string SettingsFileText(int errorTolerance, int repeatDelay);

inline constexpr const char* kSettingsWriteFailed = "Unable to save settings to the ini file";

// Replaces the file atomically with SettingsFileText(). None when it was written; otherwise
// kSettingsWriteFailed with the system's reason on its second line, the file left as it was.
std::optional<std::string> ReplaceSettingsFile(const std::string& path);

// ReplaceSettingsFile of DataFilePath("Zorvane.ini") or the given file, its failure shown.
// Returns whether the file was written.
bool WriteSettingsFile();
bool WriteSettingsFile(const std::string& path);
