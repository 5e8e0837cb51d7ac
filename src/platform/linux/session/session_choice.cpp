// The session's choice on Linux: what the display server, the compositor and the desktop portal
// offer, or what ZORVANE_BACKENDS says.

#include "platform/session_choice.h"

#include <cstdlib>

#include "platform/linux/session/backend_choice.h"
#include "platform/linux/session/group_hot_keys.h"
#include "platform/linux/session/session_facts.h"
#include "platform/linux/x11/x11_hot_keys.h"

// The facts are read once, here. A change of the environment afterwards does not alter the stored
// choice.
SessionChoice::SessionChoice()
    : choice_(std::make_unique<BackendChoice>(ChooseBackends(ReadSessionFacts()))) {}

SessionChoice::~SessionChoice() = default;

// Affects backends built from the choice afterwards, as SystemBackends creates its keyboard in its
// constructor. The hot-keys keep their backend and reason.
void SessionChoice::MakeDryRun() {
    choice_->typing = TypingBackend::None;
    choice_->typingWhy = choice_->windowsWhy = {"dry-run", "--dry-run prints each action"};
}

ChosenBackends SessionChoice::Reasons() const {
    return {choice_->typingWhy, choice_->windowsWhy, choice_->hotKeysWhy,
            FrontWindowFollowing(*choice_)};
}

const std::vector<std::string>& SessionChoice::Problems() const {
    return choice_->problems;
}

std::string SessionChoice::Diagnosis() const {
    std::string text = DescribeBackends(*choice_);
    text += "hot-keys: " + choice_->hotKeysWhy.name + " (" + choice_->hotKeysWhy.reason + ")";
    if (choice_->hotKeysWhy.name == "x11-grab") {
        GroupHotKeys pair = X11HotKeys().ChooseGroupHotKeys();
        text += ": " + pair.next.text + " (next), " + pair.previous.text + " (previous)";
        if (std::string note = GroupHotKeysShiftNote(pair.next.text); !note.empty())
            text += "; " + note;
    } else if (choice_->hotKeys == HotKeyBackend::PortalGlobalShortcuts) {
        const std::string modifiers = PortalHotKeyModifiers();
        text += ": " + modifiers + "F9 (next), " + modifiers + "F10 (previous) asked for";
        if (std::string note = GroupHotKeysShiftNote(modifiers + "F9"); !note.empty())
            text += "; " + note;
    } else {
        text += "; " + std::string(kGroupHotKeysBindHint);
    }
    return text;
}

std::string GroupHotKeysHelpText() {
    GroupHotKeys pair = X11HotKeys().ChooseGroupHotKeys();
    std::string text = pair.next.text + " (next), " + pair.previous.text + " (previous)";
    if (std::string note = GroupHotKeysShiftNote(pair.next.text); !note.empty())
        text += "; " + note;
    return text;
}

std::string WindowlessSessionProblem() {
    // QT_QPA_PLATFORM counts as well, since it can select a Qt platform that needs no display,
    // such as offscreen. An empty result means there is no problem.
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM"))
        return {};
    return "no display to open the window on (DISPLAY is not set); zorvane-cli works without one";
}
