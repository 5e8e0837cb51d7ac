#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/hot_key_registrar.h"

struct BackendChoice;  // each system's own

// What serves a capability, for people: its name as --diagnose prints it and why it was chosen.
struct Chosen {
    std::string name;    // as --diagnose prints it (and, on Linux, ZORVANE_BACKENDS names it)
    std::string reason;  // why it was chosen, for --diagnose and messages
};

struct ChosenBackends {
    Chosen typing;
    Chosen windows;
    Chosen hotKeys;      // the desktop program's group hot-keys
    Chosen frontWindow;  // how groups follow the window in front; name "none" where they cannot
};

// This session's choice of a backend for typing, for windows and for the desktop program's group
// hot-keys, made once at start-up.
class SessionChoice {
  public:
    SessionChoice();
    ~SessionChoice();
    SessionChoice(const SessionChoice&) = delete;
    SessionChoice& operator=(const SessionChoice&) = delete;

    // Nothing types in a dry run, but the windows are still listed, for choosing one by hand;
    // typing and windows are then said to be the dry run's.
    void MakeDryRun();

    // For SystemActions.
    const BackendChoice& Backends() const { return *choice_; }
    ChosenBackends Reasons() const;
    // What the choice could not follow (an override), one sentence each.
    const std::vector<std::string>& Problems() const;
    std::unique_ptr<HotKeyRegistrar> MakeGroupHotKeys() const;
    // What --diagnose prints: the backend of each capability and why, with the group hot-keys'
    // keys.
    std::string Diagnosis() const;

  private:
    std::unique_ptr<BackendChoice> choice_;
};

// The group hot-keys' keys as the program's help names them:
// "Ctrl+Alt+F9 (next), Ctrl+Alt+F10 (previous)", with GroupHotKeysShiftNote after a "; ".
std::string GroupHotKeysHelpText();

// Why the group hot-keys hold Shift where they do ("Ctrl+Alt+Shift+F9"); empty for keys
// without it.
inline std::string GroupHotKeysShiftNote(const std::string& keys) {
    if (keys.find("Shift+F9") == std::string::npos && keys.find("Shift+F10") == std::string::npos)
        return {};
    return "Shift is added because Ctrl+Alt+F9 and Ctrl+Alt+F10 switch consoles in this "
           "keyboard map";
}

// How to have group hot-keys in a session that gives the program none.
inline constexpr const char* kGroupHotKeysBindHint =
    "bind zorvane --next-group and zorvane --previous-group to keys in the desktop's settings "
    "(sway: bindsym Ctrl+Alt+Shift+F9 exec zorvane --next-group)";

// Why the desktop program's window cannot be opened in this session, one sentence; empty when
// it can. On Linux, when no display server is named.
std::string WindowlessSessionProblem();
