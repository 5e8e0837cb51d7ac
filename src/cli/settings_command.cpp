#include "cli/settings_command.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <shared_mutex>

#include "capture/installation_start.h"
#include "cli/interrupts.h"
#include "cli/terminal_text.h"
#include "core/data_file_io.h"
#include "core/file_store.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/parallel_port_device.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "parport/parallel_port.h"
#include "platform/system_host.h"
#include "recognition/look_alikes.h"
#include "settings/settings_choices.h"
#include "settings/settings_file.h"
#include "settings/settings_in_force.h"
#include "settings/settings_save.h"

namespace {

CLI::Option* AddText(CLI::App& command, const std::string& name, std::optional<std::string>& value,
                     const std::string& typeName, const std::string& help) {
    // The callback runs just when the option is given, so an empty optional means "not mentioned"
    // and differs from an empty text.
    return command
        .add_option_function<std::string>(
            name, [&value](const std::string& text) { value = text; }, help)
        ->type_name(typeName);
}

// One of the choices, in either case; the value given is the choice as the list spells it.
void AddChoice(CLI::App& command, const std::string& name, std::optional<std::string>& value,
               const std::vector<std::string>& choices, const std::string& help) {
    std::string names;
    for (const std::string& choice : choices)
        names += (names.empty() ? "" : "|") + choice;
    // IsMember as a transform replaces the text by the list's spelling before the callback sees
    // it: "com2" arrives as "COM2". Its own description is cleared because the type name,
    // "COM1|COM2|COM3|COM4" for the port, already shows the choices.
    AddText(command, name, value, names, help)
        ->transform(CLI::IsMember(choices, CLI::ignore_case).description(""));
}

void AddSwitch(CLI::App& command, const std::string& name, std::optional<bool>& value,
               const std::string& help) {
    // The transform turns "YES" into "yes" first, so the plain comparison is enough; text other
    // than the two words is refused before it gets here.
    command
        .add_option_function<std::string>(
            name, [&value](const std::string& text) { value = text == "yes"; }, help)
        ->transform(CLI::IsMember({"yes", "no"}, CLI::ignore_case).description(""))
        ->type_name("yes|no");
}

// Tests whether a change was given, not its value: an optional holding false still overwrites
// true.
template <class T>
void TakeChange(T& value, const std::optional<T>& change) {
    if (change)
        value = *change;
}

// Switching access on from off is what ticking the page's box does: the availability test.
bool SwitchParallelPortAccessOn() {
    // Port access keeps the device it probed for the rest of the run: it must live as long.
    static const std::unique_ptr<ParallelPortDevice> port = MakeSystemParallelPort();
    Host host = GetHost();
    host.parallelPort = port.get();
    SetHost(host);
    // The test answers through this same flag: it is set first, and whether it is still set
    // afterwards is the result. The host has the device just for the time of the test.
    g_settingsPage.m_bParallelPortAccess = 1;
    TestParallelPortAvailability();
    host.parallelPort = nullptr;
    SetHost(host);
    return g_settingsPage.m_bParallelPortAccess != 0;
}

// After a new tolerance: the pairs of learned keys it cannot tell apart, on standard error.
void TellLookAlikes() {
    if (ReadKeyFile(DataFilePath("Remote.dat")) != KeyFileRead::Read)
        return;
    // The pairs hold indexes into g_keyNames, so both are read under one lock.
    std::shared_lock lock(g_libraryLock);
    for (const LookAlike& pair : LookAlikesAt(g_nErrorTolerance))
        std::fprintf(stderr, "\"%s\" and \"%s\" look alike at %d %%: %s\n",
                     EscapeControls(g_keyNames[pair.key]).c_str(),
                     EscapeControls(g_keyNames[pair.other]).c_str(), g_nErrorTolerance.load(),
                     ApartText(pair.apartUpTo).c_str());
}

}  // namespace

// An optional<bool> counts as present even when it holds false, so a switch set to "no" is a
// change too.
bool SettingsChanges::Any() const {
    return port || receiver || signal || errorTolerance || portAddress || repeatDelay ||
           allowSystemKey || minimizeToTray || parallelPortAccess || titleClassEditing;
}

void AddSettingsOptions(CLI::App& command, SettingsChanges& changes) {
    command.footer(
        "With any of the options above, the settings file is changed as the Settings page's Save "
        "does: the same checks and messages, the restart notice when the port or the line "
        "changed. The debug trace is not switched on here: use run --debug-trace.");
    AddChoice(command, "--port", changes.port, {"COM1", "COM2", "COM3", "COM4"},
              "The serial port of the receiver (from the next start)");
    // excludes looks --port up by name, so that option must have been added before this one.
    // Giving both is a parse error.
    AddText(command, "--receiver", changes.receiver, "DEVICE",
            "A receiver the COM ports cannot name, by its device path (/dev/lirc0, "
            "/dev/ttyUSB0; see the receivers command), from the next start. It is kept in "
            "Zorvane.receiver beside the settings file, which keeps its COM port; --port "
            "chooses a COM port again")
        ->excludes("--port");
    AddChoice(command, "--signal", changes.signal, {"DCD", "DSR", "CTS"},
              "The receiver's line (from the next start)");
    AddText(command, "--error-tolerance", changes.errorTolerance, "PERCENT",
            "The key matcher's error tolerance, a whole number of percent from 0 to 100");
    AddText(command, "--parallel-port-address", changes.portAddress, "HEX",
            "The parallel port's base address, hexadecimal (378, 0x278)");
    AddText(command, "--repeat-delay", changes.repeatDelay, "MS",
            "The repeat delay, a whole number of milliseconds");
    AddSwitch(command, "--allow-system-key", changes.allowSystemKey,
              "\"Allow To Enter System Key\"");
    AddSwitch(command, "--minimize-to-tray", changes.minimizeToTray, "\"Minimize To System Tray\"");
    AddSwitch(command, "--parallel-port-access", changes.parallelPortAccess,
              "\"Enable Parallel Port Access\"; switching it on first tests that the first "
              "parallel port can be opened");
    AddSwitch(command, "--title-class-editing", changes.titleClassEditing,
              "\"Enable Title/Class String Editing\"");
}

int ChangeSettings(const std::string& file, const SettingsChanges& changes) {
    std::unique_ptr<FolderLock> lock;
    if (std::optional<int> exitCode = TakeDataFolderLock(lock))
        return *exitCode;
    OpenInstallation({.settings = true, .settingsFile = file});

    SettingsControls controls = SettingsControlsFromPage();
    if (changes.parallelPortAccess) {
        if (*changes.parallelPortAccess && !controls.parallelPortAccess &&
            !SwitchParallelPortAccessOn())
            return 1;
        controls.parallelPortAccess = *changes.parallelPortAccess;
    }
    if (changes.port) {
        controls.portIndex = PortIndexForName(*changes.port);
        controls.receiverDevice.clear();
    }
    if (changes.receiver) {
        if (!changes.receiver->starts_with('/')) {
            PrintProblem(
                "--receiver takes a device path such as /dev/lirc0; COM1 to COM4 are "
                "chosen with --port");
            return 2;
        }
        controls.receiverDevice = *changes.receiver;
    }
    if (changes.signal)
        controls.signalIndex = SignalIndexForName(*changes.signal);
    TakeChange(controls.errorTolerance, changes.errorTolerance);
    TakeChange(controls.portAddress, changes.portAddress);
    TakeChange(controls.repeatDelay, changes.repeatDelay);
    TakeChange(controls.titleClassEditing, changes.titleClassEditing);
    TakeChange(g_settingsPage.m_chkAllowSystemKey, changes.allowSystemKey);
    TakeChange(g_settingsPage.m_chkMinimizeToTray, changes.minimizeToTray);

    switch (SaveSettings(controls, DebugTrigger::Ignored, file)) {
        case SettingsSave::Refused:
            return 2;
        case SettingsSave::NotWritten:
            return 1;
        default:
            break;
    }
    if (changes.errorTolerance)
        TellLookAlikes();
    return 0;
}
