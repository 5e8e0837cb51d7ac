#include "keys/data_files.h"

#include <algorithm>
#include <filesystem>
#include <shared_mutex>

#include "core/data_file_io.h"
#include "core/files_together.h"
#include "core/library_lock.h"
#include "core/path_names.h"
#include "keys/learned_presses.h"

DataFilesLoad LoadDataFiles(CommandTableViews* views) {
    DataFilesLoad result;
    result.keyFile = ReadKeyFile(DataFilePath("Remote.dat"));
    result.commandTable = ReadCommandTableFile(DataFilePath("Zorvane.bin"), views);
    return result;
}

std::optional<std::string> ReplaceDataFiles(const std::string& commandsPath) {
    const std::string keysPath = DataFilePath("Remote.dat");
    std::vector<FileReplacement> files(2);
    files[0].path = commandsPath;
    files[1].path = keysPath;
    {
        std::shared_lock lock(g_libraryLock);
        files[0].bytes = SerializeCommandTable();
    }
    files[1].bytes = KeyFileText();
    // How the keys repeat changes with the keys.
    const std::optional<std::string> presses = LearnedPressesText();
    if (presses)
        files.push_back({DataFilePath(kLearnedPressesFile), *presses});
    for (const FileReplacement& file : files)
        if (std::optional<std::string> oversize = OversizeReason(file.bytes))
            return file.path == keysPath ? KeyFileWriteFailed(keysPath, *oversize)
                                         : CommandFileWriteFailed(*oversize);
    std::optional<FailedFile> failed = ReplaceFilesTogether(g_strWorkDir, files);
    if (!failed) {
        RememberDataFileSaved(commandsPath);
        RememberDataFileSaved(keysPath);
        if (presses)
            LearnedPressesSaved();
        return std::nullopt;
    }
    // The marker that names the pair while it is renamed is named in the reason.
    const bool keyFiles =
        failed->path == keysPath || failed->path == DataFilePath(kLearnedPressesFile);
    std::string message =
        keyFiles ? KeyFileWriteFailed(failed->path, failed->reason)
        : failed->path == commandsPath
            ? CommandFileWriteFailed(failed->reason)
            : CommandFileWriteFailed(FileNameOf(failed->path) + ": " + failed->reason);
    return message + "\nNeither Zorvane.bin nor Remote.dat was changed.";
}

bool SaveDataFiles(const std::string& commandTablePath) {
    const std::string commandsPath =
        commandTablePath.empty() ? DataFilePath("Zorvane.bin") : commandTablePath;
    return SaveWithConsent({commandsPath, DataFilePath("Remote.dat")}, CommandFileWriteFailed({}),
                           [&] { return ReplaceDataFiles(commandsPath); });
}

bool ExportKeyFile(const std::string& path) {
    return SaveWithConsent({path}, KeyFileWriteFailed(path, {}),
                           [&] { return ReplaceKeyFile(path); });
}

namespace {

std::string UnsavedSuffix(int number) {
    return number == 1 ? ".unsaved" : ".unsaved-" + std::to_string(number);
}

bool Exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::symlink_status(PathFromText(path), ignored).type() !=
           std::filesystem::file_type::not_found;
}

}  // namespace

bool KeepUnsavedChanges(std::string& message) {
    const std::string commands = DataFilePath("Zorvane.bin");
    const std::string keys = DataFilePath("Remote.dat");
    int number = 1;
    while (Exists(commands + UnsavedSuffix(number)) || Exists(keys + UnsavedSuffix(number)))
        ++number;
    const std::string suffix = UnsavedSuffix(number);
    std::string table;
    {
        std::shared_lock lock(g_libraryLock);
        table = SerializeCommandTable();
    }
    std::string reason;
    if (!WriteWholeFile(commands + suffix, table, &reason) ||
        !WriteWholeFile(keys + suffix, KeyFileText(), &reason)) {
        message = WithReason("The changes could not be kept", reason);
        return false;
    }
    message = "The changes were kept in Remote.dat" + suffix + " and Zorvane.bin" + suffix;
    return true;
}

std::optional<std::string> UnsavedChangesNote() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(PathFromText(g_strWorkDir), error)) {
        const std::string name = TextOfPath(entry.path().filename());
        if (name.starts_with("Remote.dat.unsaved") || name.starts_with("Zorvane.bin.unsaved"))
            names.push_back(name);
    }
    if (names.empty())
        return std::nullopt;
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names)
        list += "\n    " + name;
    return "Changes that could not be saved when an earlier session ended are kept in " +
           g_strWorkDir + ":" + list +
           "\nThey are ordinary data files. To use a pair, quit Zorvane and copy them over "
           "Zorvane.bin and Remote.dat, or load the keys alone with Load From File on the Keys "
           "page. Delete them when they are no longer needed.";
}
