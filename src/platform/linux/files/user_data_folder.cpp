/*
 * Picks the configuration base from the environment or the user database, then creates the
 * program's folder in it. An empty result means failure, with the cause in problem.
 */
#include "platform/user_data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string HomeFolder() {
    // A relative HOME is ignored, as it would depend on the current folder; the user database is
    // asked instead.
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
        return user->pw_dir;
    return {};
}

}  // namespace

std::string UserDataFolder(std::string& problem) {
    std::filesystem::path base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        base = config;
    } else if (std::string home = HomeFolder(); !home.empty()) {
        base = std::filesystem::path(home) / ".config";
    } else {
        problem = "neither XDG_CONFIG_HOME nor a home folder is known";
        return {};
    }
    const std::filesystem::path folder = base / "zorvane";
    std::error_code error;
    const bool created = std::filesystem::create_directories(folder, error);
    if (!error && std::filesystem::is_directory(folder, error)) {
        // Only a folder made by this call is narrowed to its owner; an existing one keeps its
        // mode.
        if (created)  // it will hold the user's keys and commands
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
        return folder.string();
    }
    // Without a system error, the path exists but is something other than a folder.
    problem = folder.string() + ": " + (error ? error.message() : "not a folder");
    return {};
}

std::string UserDataFolderDescription() {
    return "$XDG_CONFIG_HOME/zorvane (~/.config/zorvane)";
}
