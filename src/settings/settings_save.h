#pragma once

#include <string>

// Reading the Settings page's controls, and its Save, shared by the page and zorvane-cli: the page hands
// over what its controls hold, the engine checks it, writes Zorvane.ini (with Zorvane.receiver,
// all or none), puts it in force and says what happened, each message through the host.

// Save with this tolerance and repeat delay switches the debug trace on instead of putting them
// in force (the desktop program only).
inline constexpr int kDebugTriggerTolerance = 77;
inline constexpr int kDebugTriggerRepeatDelay = 31415926;

inline constexpr const char* kNotAnInteger = "Please enter an integer.";
inline constexpr const char* kToleranceOutOfRange = "Please enter an integer between 0 and 100.";
inline constexpr const char* kSettingsSaved = "Configurations Saved!";
inline constexpr const char* kSettingsSavedRestart =
    "Configurations Saved! Please restart Zorvane to take changes into effect";

// What the seven controls of the page that Save reads hold. The two check boxes "Allow To Enter
// System Key" and "Minimize To System Tray" are not read by it: their state is the page value.
struct SettingsControls {
    std::string portAddress;
    std::string errorTolerance;
    bool parallelPortAccess = false;
    bool titleClassEditing = false;
    int portIndex = -1;  // Com1..Com4; -1 when none is chosen
    // A receiver the COM choices cannot name ("/dev/lirc0"); "" when a COM port is chosen. While
    // it is set the page's COM port stays as it was, for the settings file.
    std::string receiverDevice;
    int signalIndex = -1;  // DCD, DSR, CTS; -1 when none is chosen
    std::string repeatDelay;
    bool operator==(const SettingsControls&) const = default;
};

// The page values (g_settingsPage) as the controls show them.
SettingsControls SettingsControlsFromPage();

// Reads the controls into the page values in this order: address text, tolerance,
// access switch, title and class switch, port choice, line choice, repeat delay. A tolerance
// that is not a whole number ("Please enter an integer.") or lies outside 0 to 100 ("Please
// enter an integer between 0 and 100."), or a repeat delay that is not a whole number, is told
// to the user and stops the reading there: the values of the controls after it stay as they
// were. Returns whether every control was read.
bool ReadSettingsControls(const SettingsControls& controls);

enum class DebugTrigger { Honoured, Ignored };

enum class SettingsSave {
    Refused,        // a control could not be read: nothing was put in force or written
    NotWritten,     // refused or failed: the files and the values in force are as they were
    Saved,          // "Configurations Saved!"
    RestartNeeded,  // saved; the port or the line changes at the next start
};

// Save: the controls read, then, under the installation's lock and with the user's consent where a
// file that was not read cleanly needs it, the file at `path` (the data directory's Zorvane.ini
// when empty) and the receiver file beside it replaced together in the data folder (see
// core/files_together.h): the receiver file when the page names a device or the file is there,
// with the device or kComPortLine (so that a device chosen before no longer overrides the COM
// port chosen now). Only then are the address, tolerance and repeat delay put in force (or,
// when the trigger is honoured, debug mode is off and the page holds the trigger pair: 35 and
// 500 are saved and put in force, Zorvane_Debug.txt opened in the current directory, "Debug
// mode enabled" shown) and "Configurations Saved!" or the restart text shown. A save that fails
// puts nothing in force. g_strPortName and g_dwCommMask never change here: the receiver and its
// line change at the next start.
SettingsSave SaveSettings(const SettingsControls& controls, DebugTrigger trigger,
                          const std::string& path = {});

// The title and class fields of the target-window dialog: editable when the page's switch is on.
void ApplyTitleClassEditing();
