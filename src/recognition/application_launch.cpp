#include "recognition/application_launch.h"

#include "core/host.h"

namespace {

// The text shown after the quoted path for a launcher result; null when the result has none.
const char* FailureText(int result) {
    switch (result) {
        case 0:
            return " Operating system is out of memory or resources!";
        case 2:
            return " file not found.";
        case 3:
            return " path not found.";
        case 5:
            return " Operating system denied access to this file!";
        case 8:
            return " Not enough memory to complete the operation! ";
        case 11:
            return " file has bad format.";
        case 26:
            return " sharing violation occurred.";
        case 31:
            return " no application associated with this file extension.";
        default:
            return nullptr;
    }
}

}  // namespace

void ShellOpenFile(std::string path) {
    ApplicationLauncher* launcher = GetHost().launcher;
    if (!launcher)
        return;
    int result = launcher->OpenFile(path);
    if (result > 32)
        return;
    const char* text = FailureText(result);
    if (!text)
        return;
    ShowMessage("\"" + path + "\"" + text, MessageButtons::Ok, MessageIcon::Error);
}
