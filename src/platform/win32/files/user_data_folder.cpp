// The per-user data folder on Windows: %APPDATA%\Zorvane.

#include "platform/user_data_folder.h"

#include <shlobj.h>
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "platform/win32/wide_text.h"

std::string UserDataFolder(std::string& problem) {
    wchar_t* roaming = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming) != S_OK) {
        // The buffer has to be freed after a failed call as well as after a successful one.
        CoTaskMemFree(roaming);
        problem = "the Application Data folder is not known";
        return {};
    }
    const std::filesystem::path folder = std::filesystem::path(roaming) / L"Zorvane";
    CoTaskMemFree(roaming);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string name = Narrow(folder.wstring());
    // The check runs only when creation gave no error, and its own failure lands in error too; the
    // message below therefore carries the system's text when there is one and "not a folder"
    // otherwise.
    if (!error && std::filesystem::is_directory(folder, error))
        return name;
    problem = name + ": " + (error ? error.message() : "not a folder");
    return {};
}

std::string UserDataFolderDescription() {
    return "%APPDATA%\\Zorvane";
}
