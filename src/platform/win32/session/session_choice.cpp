// The session's choice on Windows: SendInput, the top-level windows and RegisterHotKey serve
// every session, so the choice only tells them.

#include "platform/session_choice.h"

#include "platform/win32/input/win32_hot_keys.h"
#include "platform/win32/session/backend_choice.h"

Chosen TypingBackend(const BackendChoice& choice) {
    if (choice.dryRun)
        return {"dry-run", "--dry-run prints each action"};
    return {"send-input", "SendInput types into the foreground window"};
}

Chosen WindowsBackend(const BackendChoice& choice) {
    if (choice.dryRun)
        return {"dry-run", "--dry-run prints each action"};
    return {"top-level-windows", "EnumWindows finds them, SetForegroundWindow raises them"};
}

Chosen HotKeysBackend() {
    return {"register-hot-key", "RegisterHotKey"};
}

// Each line has the form "typing: send-input (SendInput types into the foreground window)". The
// last one ends with a line break too, so Diagnosis can append its own line directly.
std::string DescribeBackends(const BackendChoice& choice) {
    const Chosen typing = TypingBackend(choice);
    const Chosen windows = WindowsBackend(choice);
    return "session: windows\n"
           "typing: " +
           typing.name + " (" + typing.reason +
           ")\n"
           "windows: " +
           windows.name + " (" + windows.reason + ")\n";
}

SessionChoice::SessionChoice() : choice_(std::make_unique<BackendChoice>()) {}

// Defined here because deleting choice_ needs the complete BackendChoice type.
SessionChoice::~SessionChoice() = default;

void SessionChoice::MakeDryRun() {
    choice_->dryRun = true;
}

ChosenBackends SessionChoice::Reasons() const {
    return {TypingBackend(*choice_), WindowsBackend(*choice_), HotKeysBackend(),
            {"none", "this Windows build does not follow the window in front"}};
}

// The list is static because a reference to it is returned; it stays empty.
const std::vector<std::string>& SessionChoice::Problems() const {
    static const std::vector<std::string> none;
    return none;
}

// Call this on the thread whose message loop is to receive the presses, as the constructor makes
// its window there. A dry run gets real hot-keys too.
std::unique_ptr<HotKeyRegistrar> SessionChoice::MakeGroupHotKeys() const {
    return std::make_unique<Win32HotKeys>();
}

std::string SessionChoice::Diagnosis() const {
    const Chosen hotKeys = HotKeysBackend();
    return DescribeBackends(*choice_) + "hot-keys: " + hotKeys.name + " (" + hotKeys.reason +
           "): " + GroupHotKeysHelpText();
}

// Takes the key names from the static TextOf, so the help text needs no registrar and no window.
std::string GroupHotKeysHelpText() {
    return Win32HotKeys::TextOf(HOTKEY_NEXT_GROUP) + " (next), " +
           Win32HotKeys::TextOf(HOTKEY_PREV_GROUP) + " (previous)";
}

std::string WindowlessSessionProblem() {
    return {};  // a Windows session always has its desktop
}
