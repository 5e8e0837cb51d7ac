#include "core/launch_messages.h"

namespace {

// The text shown after the quoted path for an outcome; null when it has none.
const char* FailureText(LaunchOutcome outcome) {
    switch (outcome) {
        case LaunchOutcome::OutOfResources:
            return " Operating system is out of memory or resources!";
        case LaunchOutcome::FileNotFound:
            return " file not found.";
        case LaunchOutcome::PathNotFound:
            return " path not found.";
        case LaunchOutcome::AccessDenied:
            return " Operating system denied access to this file!";
        case LaunchOutcome::OutOfMemory:
            return " Not enough memory to complete the operation! ";
        case LaunchOutcome::BadFormat:
            return " file has bad format.";
        case LaunchOutcome::SharingViolation:
            return " sharing violation occurred.";
        case LaunchOutcome::NoAssociation:
            return " no application associated with this file extension.";
        case LaunchOutcome::UnclosedQuote:
            return " has a double quote that is not closed.";
        case LaunchOutcome::NoTerminal:
            return " runs in a terminal, and no x-terminal-emulator is installed.";
        case LaunchOutcome::Opened:
        case LaunchOutcome::OtherFailure:
            break;
    }
    return nullptr;
}

}  // namespace

std::string LaunchFailureMessage(const std::string& text, LaunchOutcome outcome) {
    const char* failure = FailureText(outcome);
    return failure ? "\"" + text + "\"" + failure : std::string();
}
