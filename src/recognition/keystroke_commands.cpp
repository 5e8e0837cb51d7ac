#include "recognition/keystroke_commands.h"

#include <string>

#include "commands/command_entry.h"
#include "core/host.h"
#include "core/keyboard_injector.h"
#include "core/message_host.h"
#include "core/window_finder.h"
#include "settings/settings_in_force.h"

namespace {

constexpr std::uint32_t kShiftKey = 16;

void SendKey(std::uint32_t virtualKey, bool release) {
    // Only the low byte is passed on, so 0x111 is sent as 0x11. Without an injector the event is
    // dropped.
    if (KeyboardInjector* keyboard = GetHost().keyboard)
        keyboard->SendKeyEvent(virtualKey & 0xFF, release);
}

std::string TargetNotFoundText(const std::string& usedClass, const std::string& usedTitle) {
    if (!usedClass.empty() && !usedTitle.empty())
        return "Cannot find target-window with Class = " + usedClass + ", and Title = " + usedTitle;
    if (!usedClass.empty())
        return "Cannot find target-window with Class = " + usedClass;
    if (!usedTitle.empty())
        return "Cannot find target-window with Title = " + usedTitle;
    return "Cannot find target-window";
}

void SendToTargetWindow(const CommandEntry& entry) {
    WindowFinder* windows = GetHost().windows;
    // A null pointer tells the finder to ignore that criterion. The pointers refer into `entry`,
    // so no text is copied.
    const std::string* windowClass = entry.matchByClass != 0 ? &entry.targetClass : nullptr;
    const std::string* title = entry.matchByTitle != 0 ? &entry.targetTitle : nullptr;
    // A host without a window finder counts as not found, so past the check below `windows` is not
    // null.
    WindowId window = windows ? windows->FindTopWindow(windowClass, title) : 0;
    if (window == 0) {
        InformMessage(TargetNotFoundText(windowClass ? *windowClass : "", title ? *title : ""),
                      MessageIcon::Error);
        return;
    }
    windows->ActivateWindow(window);
    InjectKeyCombination(entry);
    windows->ActivateWindow(window);
}

}  // namespace

void SendEntryKeys(const CommandEntry& entry) {
    if (entry.actionKind == TopWindow)
        InjectKeyCombination(entry);
    else if (entry.actionKind == SpecificWindow)
        SendToTargetWindow(entry);
}

// All presses come before the first release, so earlier keys are still held when later ones go
// down. Codes 17, 67 and 0 give 17 down, 67 down, 17 up, 67 up; zero marks an unused place.
void InjectKeyCombination(CommandEntry entry) {
    for (std::uint32_t code : entry.keyCodes)
        if (code != 0)
            SendKey(code, false);
    for (std::uint32_t code : entry.keyCodes)
        if (code != 0)
            SendKey(code, true);
}

void OnSystemKeyHoldClicked(bool ticked) {
    g_settingsPage.m_chkAllowSystemKey = ticked;
    SendKey(kShiftKey, !ticked);
}

// The flag guards the release: with the box unticked no Shift event is sent, and clearing it makes
// a second call do nothing.
void ReleaseSystemKeyHold() {
    if (!g_settingsPage.m_chkAllowSystemKey)
        return;
    SendKey(kShiftKey, true);
    g_settingsPage.m_chkAllowSystemKey = false;
}
