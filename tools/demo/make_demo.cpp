// make-demo: writes the example installation of examples/demo: Zorvane.ini, Remote.dat and
// Zorvane.bin, with keys learned from NEC presses of a remote at address 0x20 and two groups of
// commands. Run it in the folder to fill.

#include <cstdio>
#include <mutex>
#include <shared_mutex>

#include "commands/command_entry.h"
#include "commands/command_file.h"
#include "commands/command_table.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "nec/nec_encoder.h"
#include "platform/system_file_store.h"
#include "settings/settings_file.h"
#include "settings/settings_in_force.h"

namespace {

struct DemoKey {
    const char* name;
    std::uint8_t command;
};

// FillTable refers to these keys by name, so a name changed here must be changed there too.
constexpr DemoKey kKeys[] = {{"Play", 0x10}, {"VolumeUp", 0x11}, {"VolumeDown", 0x12},
                             {"Mute", 0x13}, {"Save", 0x14},     {"Terminal", 0x15},
                             {"Lamp", 0x16}};

CommandEntry Keys(const char* group, const char* entry, const char* key, const char* text,
                  std::initializer_list<std::uint32_t> codes) {
    CommandEntry e;
    e.groupName = group;
    e.entryName = entry;
    e.keyName = key;
    // The codes fill keyCodes from the front and the rest keeps its default. std::copy checks no
    // bounds, so the list must not be longer than keyCodes.
    std::copy(codes.begin(), codes.end(), e.keyCodes.begin());
    e.commandText = text;
    e.commandInUse = 1;
    return e;
}

// The less simple entries are built before the lock is taken, so it is held just for the storing.
// The first index of StoreEntry is the group, 0 for Media and 1 for Slides, and the second is the
// place within it. Play and VolumeUp occur in both groups with different commands.
void FillTable() {
    CommandEntry play = Keys("Media", "PlayPause", "Play", "Play/Pause", {179});
    play.repeatDelayEnabled = 1;
    CommandEntry save = Keys("Media", "SaveInEditor", "Save", "Ctrl + S", {17, 83});
    // This entry is aimed at one window, picked by its class instead of going to whichever has the
    // focus.
    save.actionKind = SpecificWindow;
    save.targetClass = "Gedit";
    save.matchByClass = 1;
    CommandEntry terminal;
    terminal.groupName = "Media";
    terminal.entryName = "OpenTerminal";
    terminal.keyName = "Terminal";
    terminal.actionKind = LaunchApplication;
    terminal.applicationPath = "/usr/bin/xterm";
    terminal.commandInUse = 1;
    // The lamp entry has no key codes and leaves commandInUse alone; it sets the port fields
    // instead, with the low five bits of the data on.
    CommandEntry lamp;
    lamp.groupName = "Media";
    lamp.keyName = "Lamp";
    lamp.portInUse = 1;
    lamp.portData = 0x1F;

    std::unique_lock lock(g_libraryLock);
    StoreEntry(0, 0, play);
    StoreEntry(0, 1, Keys("Media", "Louder", "VolumeUp", "Volume Up", {175}));
    StoreEntry(0, 2, Keys("Media", "Softer", "VolumeDown", "Volume Down", {174}));
    StoreEntry(0, 3, Keys("Media", "Silence", "Mute", "Volume Mute", {173}));
    StoreEntry(0, 4, save);
    StoreEntry(0, 5, terminal);
    StoreEntry(0, 6, lamp);
    StoreEntry(1, 0, Keys("Slides", "NextSlide", "Play", "Page Down", {34}));
    StoreEntry(1, 1, Keys("Slides", "PreviousSlide", "VolumeUp", "Page Up", {33}));
}

}  // namespace

int main() {
    SystemFileStore files;
    Host host;
    // The host holds a plain pointer, so files must live as long as the host is in use; here both
    // last until main returns.
    host.files = &files;
    SetHost(host);
    {
        // The block releases the lock before FillTable takes it for itself.
        std::unique_lock lock(g_libraryLock);
        for (const DemoKey& key : kKeys)
            AppendKey(key.name, NecFrame(0x20, key.command));
    }
    FillTable();
    InitSettingsPageValues();
    // These values are set after the initialising call so that they are the ones in place when the
    // settings are written.
    g_settingsPage.m_nPortIndex = 0;
    g_settingsPage.m_nSignalIndex = 0;
    g_settingsPage.m_bParallelPortAccess = 1;
    // The first failed write skips the ones after it and gives exit code 1; files already written
    // stay.
    bool written = WriteSettingsFile("Zorvane.ini") && WriteKeyFile("Remote.dat") &&
                   WriteCommandTableFile("Zorvane.bin");
    return written ? 0 : 1;
}
