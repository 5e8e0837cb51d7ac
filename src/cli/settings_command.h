#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

// The options of `zorvane-cli settings` that change the Settings page values. Each value goes
// through the page's own exchange, its messages and its Save; the debug trigger pair is not
// honoured (run --debug-trace writes the trace instead).
struct SettingsChanges {
    std::optional<std::string> port;            // COM1..COM4
    std::optional<std::string> receiver;        // a device path the COM ports cannot name
    std::optional<std::string> signal;          // DCD, DSR, CTS
    std::optional<std::string> errorTolerance;  // as typed into the page's box
    std::optional<std::string> portAddress;
    std::optional<std::string> repeatDelay;
    std::optional<bool> allowSystemKey;
    std::optional<bool> minimizeToTray;
    std::optional<bool> parallelPortAccess;
    std::optional<bool> titleClassEditing;

    bool Any() const;
};

void AddSettingsOptions(CLI::App& command, SettingsChanges& changes);

// Reads the settings file, applies the changes as the page would (switching parallel-port access
// on runs the availability test first) and saves it as Save does, under the installation's lock.
// Returns the exit code: 0 saved, 1 not saved (port missing, consent refused, write failed),
// 2 a value the page refuses or a receiver that is no device path.
int ChangeSettings(const std::string& file, const SettingsChanges& changes);
