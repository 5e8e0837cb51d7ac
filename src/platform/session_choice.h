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
    Chosen hotKeys;  // the desktop program's group hot-keys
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
// "Ctrl+Alt+F9 (next), Ctrl+Alt+F10 (previous)".
std::string GroupHotKeysHelpText();

// Why the desktop program's window cannot be opened in this session, one sentence; empty when
// it can. On Linux, when no display server is named.
std::string WindowlessSessionProblem();
