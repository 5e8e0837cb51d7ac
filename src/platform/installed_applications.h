#pragma once

#include <string>
#include <vector>

// The applications of the desktop's menu, for choosing one to launch.
struct InstalledApplication {
    std::string name;  // in the messages' language where the application has it
    std::string icon;  // a theme icon name or an absolute path; may be empty
    std::string path;  // what a launch entry names to start it
};

// Sorted by name; empty on a system that keeps no such list. On Linux: the desktop entries of
// $XDG_DATA_HOME/applications and of each folder of $XDG_DATA_DIRS, an entry of one ID (its path
// under applications/, '/' read as '-') taken from the first folder that has it, NoDisplay and
// Hidden entries and those whose TryExec program is missing left out.
std::vector<InstalledApplication> ListInstalledApplications();
