#include "platform/installed_applications.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/linux/devices/desktop_entry.h"
#include "platform/linux/devices/launcher_commands.h"

namespace {

namespace fs = std::filesystem;

std::string Variable(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

// $XDG_DATA_HOME, then each folder of $XDG_DATA_DIRS, with the XDG base directories' defaults
// (~/.local/share; /usr/local/share and /usr/share).
std::vector<fs::path> DataFolders() {
    std::vector<fs::path> folders;
    std::string home = Variable("XDG_DATA_HOME");
    if (home.empty() && !Variable("HOME").empty())
        home = Variable("HOME") + "/.local/share";
    if (!home.empty())
        folders.push_back(home);
    std::string dirs = Variable("XDG_DATA_DIRS");
    if (dirs.empty())
        dirs = "/usr/local/share:/usr/share";
    std::string::size_type begin = 0;
    for (std::string::size_type end; begin <= dirs.size(); begin = end + 1) {
        end = dirs.find(':', begin);
        if (end == std::string::npos)
            end = dirs.size();
        if (end > begin)
            folders.emplace_back(dirs.substr(begin, end - begin));
    }
    return folders;
}

// Whether the entry is one to offer: an application shown in menus whose TryExec is there.
bool IsOffered(const DesktopEntry& entry) {
    if (entry.type != "Application" || entry.noDisplay || entry.hidden || entry.exec.empty())
        return false;
    return entry.tryExec.empty() ||
           FindProgram({entry.tryExec}, {}).outcome == LaunchOutcome::Opened;
}

// The entries of one applications folder whose IDs no earlier folder had; every ID seen, shown
// or not, is added to seen.
void ListFolder(const fs::path& folder, std::set<std::string>& seen,
                std::vector<InstalledApplication>& applications) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& file = it->path();
        if (file.extension() != ".desktop" || !it->is_regular_file(error))
            continue;
        std::string id = fs::relative(file, folder, error).string();
        std::replace(id.begin(), id.end(), '/', '-');
        if (!seen.insert(id).second)
            continue;
        std::optional<DesktopEntry> entry = ReadDesktopEntry(file.string());
        if (entry && IsOffered(*entry))
            applications.push_back({entry->name, entry->icon, file.string()});
    }
}

}  // namespace

std::vector<InstalledApplication> ListInstalledApplications() {
    std::set<std::string> seen;
    std::vector<InstalledApplication> applications;
    for (const fs::path& folder : DataFolders())
        ListFolder(folder / "applications", seen, applications);
    std::sort(applications.begin(), applications.end(),
              [](const InstalledApplication& a, const InstalledApplication& b) {
                  return a.name < b.name;
              });
    return applications;
}
