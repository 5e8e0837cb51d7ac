#include "platform/installed_applications.h"

// Programs are chosen as files on Windows: the Start menu's shortcuts are files too.
std::vector<InstalledApplication> ListInstalledApplications() {
    return {};
}
