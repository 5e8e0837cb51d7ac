/*
 * Loads, saves and exports the key and command files, and keeps unsaved changes as numbered copies
 * beside them. DataFileBytesNow turns the program's state into bytes, and the save, the base for
 * outside changes and the recovery set all work from those bytes. A successful write to the data
 * folder has to be followed by the remembering steps, or the program's own save would look like
 * another program's change. Functions that call DataFileBytesNow take g_libraryLock themselves, so
 * callers must not hold it exclusively.
 */
#include "keys/data_files.h"

#include <algorithm>
#include <filesystem>
#include <shared_mutex>

#include "commands/command_additions.h"
#include "commands/command_additions_file.h"
#include "core/data_file_io.h"
#include "core/file_store.h"
#include "core/files_together.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "core/path_names.h"
#include "keys/data_file_reload.h"
#include "keys/learned_presses.h"
#include "keys/recovery_set.h"

namespace {

// Whether the two paths name one file (a save dialog may spell the data folder otherwise).
bool SameFile(const std::string& path, const std::string& other) {
    // Without a file store, or when the first path has no identity, the answer is no; two missing
    // files therefore never count as the same one.
    FileStore* files = GetHost().files;
    const std::optional<FileIdentity> identity = files ? files->Identify(path) : std::nullopt;
    return identity && identity == files->Identify(other);
}

// The data folder's files hold `saved` now (its Zorvane.bin too when tableSaved): what a take-in
// compares with and what the recovery set keeps follow.
void DataFolderSaved(const DataFileBytes& saved, bool tableSaved) {
    RememberSavedBase(saved, tableSaved);
    RecoverySetAfterSave(saved, tableSaved);
}

}  // namespace

DataFilesLoad LoadDataFiles(CommandTableViews* views) {
    DataFilesLoad result;
    result.keyFile = ReadKeyFile(DataFilePath("Remote.dat"));
    result.commandTable = ReadCommandTableFile(DataFilePath("Zorvane.bin"), views);
    result.additions = ReadCommandAdditionsFile(DataFilePath(kCommandAdditionsFile));
    // The base is what the program would write after reading all three files, not their raw bytes,
    // so it is made the same way as the "ours" side of a later comparison.
    RememberDataFilesBase(DataFileBytesNow());
    return result;
}

DataFileBytes DataFileBytesNow() {
    DataFileBytes bytes;
    {
        // Table and additions are taken under one lock so that they match each other. `extra`
        // stays unset when there are no additions, and the lock is released before the key and
        // press texts are made.
        std::shared_lock lock(g_libraryLock);
        bytes.table = SerializeCommandTable();
        if (HasCommandAdditions())
            bytes.extra = CommandAdditionsText();
    }
    bytes.keys = KeyFileText();
    bytes.presses = LearnedPressesText();
    return bytes;
}

std::optional<std::string> ReplaceDataFiles(const std::string& commandsPath) {
    const std::string keysPath = DataFilePath("Remote.dat");
    // Taken once: the bytes written are the same ones remembered as the base afterwards, even if
    // the program's state changes in between.
    const DataFileBytes bytes = DataFileBytesNow();
    std::vector<FileReplacement> files{{commandsPath, bytes.table}, {keysPath, bytes.keys}};
    // The additions belong to the data folder's Zorvane.bin: a copy saved elsewhere has none.
    const std::string dataFolderTable = DataFilePath("Zorvane.bin");
    std::optional<FileReplacement> additions;
    // The text comparison is needed for a first save: while Zorvane.bin does not exist yet,
    // SameFile finds no identity and says no. SameFile covers another spelling of an existing
    // file.
    if (commandsPath == dataFolderTable || SameFile(commandsPath, dataFolderTable)) {
        std::shared_lock lock(g_libraryLock);
        additions = CommandAdditionsReplacement();
    }
    if (additions)
        files.push_back(*additions);
    // How the keys repeat changes with the keys.
    if (bytes.presses)
        files.push_back({DataFilePath(kLearnedPressesFile), *bytes.presses});
    // Every size is checked before the first replacement, so one oversized file stops the save
    // with nothing written.
    for (const FileReplacement& file : files)
        if (std::optional<std::string> oversize = OversizeReason(file.bytes))
            return file.path == keysPath ? KeyFileWriteFailed(keysPath, *oversize)
                                         : CommandFileWriteFailed(*oversize);
    std::optional<FailedFile> failed = ReplaceFilesTogether(g_strWorkDir, files);
    if (!failed) {
        // Reached only when all the replacements succeeded. Remembering the files any earlier
        // would mark a failed save as known content.
        RememberDataFileSaved(commandsPath);
        RememberDataFileSaved(keysPath);
        if (bytes.presses)
            LearnedPressesSaved();
        if (additions)
            CommandAdditionsSaved();
        // Asked again after the write, when the file exists and can be identified. For a table
        // saved elsewhere the answer is no, and the base keeps the data folder's old table.
        DataFolderSaved(bytes, SameFile(commandsPath, dataFolderTable));
        return std::nullopt;
    }
    // The marker that names the pair while it is renamed is named in the reason.
    const bool keyFiles =
        failed->path == keysPath || failed->path == DataFilePath(kLearnedPressesFile);
    // The message follows the file that failed: key wording for Remote.dat and the presses,
    // command wording for the table, and for anything else the command wording with the file's
    // name in front.
    std::string message =
        keyFiles ? KeyFileWriteFailed(failed->path, failed->reason)
        : failed->path == commandsPath
            ? CommandFileWriteFailed(failed->reason)
            : CommandFileWriteFailed(FileNameOf(failed->path) + ": " + failed->reason);
    return message + "\nNeither Zorvane.bin nor Remote.dat was changed.";
}

bool SaveDataFiles(const std::string& commandTablePath) {
    // An empty path means the data folder's own Zorvane.bin. Remote.dat goes to the data folder
    // whichever path the table takes.
    const std::string commandsPath =
        commandTablePath.empty() ? DataFilePath("Zorvane.bin") : commandTablePath;
    return SaveWithConsent(
        {commandsPath, DataFilePath("Remote.dat"), DataFilePath(kCommandAdditionsFile)},
        CommandFileWriteFailed({}), [&] { return ReplaceDataFiles(commandsPath); });
}

bool ExportKeyFile(const std::string& path) {
    return SaveWithConsent({path}, KeyFileWriteFailed(path, {}), [&] {
        std::optional<std::string> failure = ReplaceKeyFile(path);
        // Checked after the write, since the export itself may have created Remote.dat. Only the
        // keys were saved, so tableSaved is false and command changes still count as unsaved.
        if (!failure && SameFile(path, DataFilePath("Remote.dat"))) {
            RememberDataFileSaved(DataFilePath("Remote.dat"));
            DataFolderSaved(DataFileBytesNow(), false);
        }
        return failure;
    });
}

namespace {

// Number 1 gives ".unsaved" and number 2 gives ".unsaved-2".
std::string UnsavedSuffix(int number) {
    return number == 1 ? ".unsaved" : ".unsaved-" + std::to_string(number);
}

bool Exists(const std::string& path) {
    // symlink_status does not follow links, so a link whose target is gone still counts as a taken
    // name.
    std::error_code ignored;
    return std::filesystem::symlink_status(PathFromText(path), ignored).type() !=
           std::filesystem::file_type::not_found;
}

}  // namespace

std::string NextUnsavedSuffix() {
    // One number serves the whole set, so files kept together share a suffix. If only
    // Zorvane.bin.unsaved exists, the next set uses ".unsaved-2" for all its files. The lambda
    // holds `number` by reference and so tests the current one on each round.
    int number = 1;
    auto taken = [&](const char* name) {
        return Exists(DataFilePath(name) + UnsavedSuffix(number));
    };
    while (std::any_of(kUnsavedSetFiles.begin(), kUnsavedSetFiles.end(), taken))
        ++number;
    return UnsavedSuffix(number);
}

bool WriteBesideDataFile(const std::string& dataName, const std::string& suffix,
                         std::string_view bytes, std::string& reason) {
    const std::string dataFile = DataFilePath(dataName);
    FileStore* files = GetHost().files;
    if (!files) {
        reason = "no file store";
        return false;
    }
    // Checked before writing, so an oversized copy leaves no file behind; the caller gets the
    // reason.
    if (std::optional<std::string> oversize = OversizeReason(bytes)) {
        reason = *oversize;
        return false;
    }
    return files->ReplaceWhole(dataFile + suffix, bytes, reason, dataFile);
}

bool KeepUnsavedChanges(std::string& message) {
    const std::string suffix = NextUnsavedSuffix();
    const DataFileBytes bytes = DataFileBytesNow();
    std::string reason;
    // The table is written first, and the keys are not tried if that fails. A false return makes
    // LoadDataFilesOverChanges stop before it replaces anything in memory.
    if (!WriteBesideDataFile("Zorvane.bin", suffix, bytes.table, reason) ||
        !WriteBesideDataFile("Remote.dat", suffix, bytes.keys, reason)) {
        message = WithReason("The changes could not be kept", reason);
        return false;
    }
    message = "The changes were kept in Remote.dat" + suffix + " and Zorvane.bin" + suffix;
    std::optional<FileReplacement> additions;
    {
        // The text is copied under the lock and written after its release, so the disk work does
        // not hold up a thread waiting to change the library.
        std::shared_lock lock(g_libraryLock);
        if (HasCommandAdditions())
            additions = CommandAdditionsReplacement();
    }
    if (additions) {
        if (!WriteBesideDataFile(kCommandAdditionsFile, suffix, additions->bytes, reason)) {
            // The first two copies stay on disk and the message still names them, but the result
            // is false because the set is incomplete.
            message = WithReason(message + ", but not " + kCommandAdditionsFile + suffix, reason);
            return false;
        }
        message += " (with " + std::string(kCommandAdditionsFile) + suffix + ")";
    }
    // Only after every copy is written; the earlier returns leave the recovery set alone, as it
    // may still be needed.
    RecoverySetKeptElsewhere();
    return true;
}

std::optional<std::string> UnsavedChangesNote() {
    std::vector<std::string> names;
    std::error_code error;
    // If the folder cannot be opened, the error overload gives an end iterator, so the loop does
    // not run and no note is made.
    for (const auto& entry :
         std::filesystem::directory_iterator(PathFromText(g_strWorkDir), error)) {
        const std::string name = TextOfPath(entry.path().filename());
        auto unsaved = [&](const char* dataName) {
            // Matching the prefix finds numbered sets too, such as Remote.dat.unsaved-2.
            return name.starts_with(std::string(dataName) + ".unsaved");
        };
        if (std::any_of(kUnsavedSetFiles.begin(), kUnsavedSetFiles.end(), unsaved))
            names.push_back(name);
    }
    if (names.empty())
        return std::nullopt;
    // Directory order is unspecified, so the names are sorted as text: a file's ".unsaved-10" copy
    // comes before its ".unsaved-2" one.
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names)
        list += "\n    " + name;
    return "Changes that could not be saved when an earlier session ended are kept in " +
           g_strWorkDir + ":" + list +
           "\nThey are ordinary data files. To use a pair, quit Zorvane and copy them over "
           "Zorvane.bin and Remote.dat (and Zorvane.presses and Zorvane.extra, where they were "
           "kept with them), or load the keys alone with Load From File on the Keys page. Delete them when they are "
           "no longer needed.";
}
