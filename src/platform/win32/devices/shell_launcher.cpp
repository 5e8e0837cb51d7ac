/*
 * Hands a path to the Windows shell and turns the number that comes back into a launch outcome,
 * without waiting for the opened program to end.
 */
#include "platform/win32/devices/shell_launcher.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace {

// ShellExecute's codes of failure, each the engine's outcome of the same name.
LaunchOutcome OutcomeOf(INT_PTR code) {
    switch (code) {
        case 0:
            return LaunchOutcome::OutOfResources;
        case ERROR_FILE_NOT_FOUND:
            return LaunchOutcome::FileNotFound;
        case ERROR_PATH_NOT_FOUND:
            return LaunchOutcome::PathNotFound;
        case ERROR_BAD_FORMAT:
            return LaunchOutcome::BadFormat;
        case SE_ERR_ACCESSDENIED:
            return LaunchOutcome::AccessDenied;
        case SE_ERR_OOM:
            return LaunchOutcome::OutOfMemory;
        case SE_ERR_SHARE:
            return LaunchOutcome::SharingViolation;
        case SE_ERR_NOASSOC:
        case SE_ERR_ASSOCINCOMPLETE:
            return LaunchOutcome::NoAssociation;
        default:
            // Results above 32 mean success: 42 gives Opened, while an unlisted 30 gives
            // OtherFailure.
            return code > 32 ? LaunchOutcome::Opened : LaunchOutcome::OtherFailure;
    }
}

}  // namespace

LaunchOutcome ShellLauncher::OpenFile(const std::string& path) {
    // The HINSTANCE returned is no real handle, only a number in pointer form, hence the cast to
    // an integer as wide as a pointer.
    const INT_PTR code = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", Widen(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return OutcomeOf(code);
}
