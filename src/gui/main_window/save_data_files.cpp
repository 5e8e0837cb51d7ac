#include "gui/main_window/save_data_files.h"

#include <QFile>
#include <QFileDialog>
#include <chrono>
#include <cstdio>
#include <functional>

#include "commands/command_additions_file.h"
#include "commands/command_file.h"
#include "core/data_file_io.h"
#include "core/message_host.h"
#include "core/path_names.h"
#include "keys/data_files.h"
#include "keys/key_file.h"
#include "platform/installation_lock.h"

std::optional<std::string> ChooseFileToSave(QWidget* parent, const QString& filter,
                                            const QString& suffix) {
    QFileDialog dialog(parent, QString(), QString::fromStdString(g_strWorkDir) + "/Zorvane",
                       filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The name is returned in the encoding Qt uses for file names on this system, as the other
    // paths here are plain byte strings.
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

bool SaveDataFilesOnRequest(QWidget* parent, bool askForName) {
    std::string commandTablePath;
    if (askForName) {
        std::optional<std::string> chosen = ChooseFileToSave(parent, "BIN File (*.bin)", "bin");
        if (!chosen)
            return false;
        commandTablePath = *chosen;
    }
    return SaveDataFiles(commandTablePath);
}

bool ExportKeyFileOnRequest(QWidget* parent) {
    std::optional<std::string> chosen = ChooseFileToSave(parent, "DAT File (*.dat)", "dat");
    if (!chosen)
        return false;
    return ExportKeyFile(*chosen);
}

namespace {

// As the program ends, nobody can be asked: under the lock, waited for a second at most (the
// session manager ends the program soon), the files are replaced by `write` unless one of them
// needs consent. None when they were written; otherwise why not.
std::optional<std::string> ReplaceWithoutAsking(
    std::initializer_list<std::string> paths,
    const std::function<std::optional<std::string>()>& write) {
    InstallationLock lock(g_strWorkDir, LockWait{std::chrono::seconds(1), {}, {}});
    if (!lock.Held())
        return "The data files could not be saved: " + lock.Problem();
    for (const std::string& path : paths)
        if (std::optional<std::string> concern = ReplacementConcern(path))
            return FileNameOf(path) + " was not replaced: " + *concern;
    return write();
}

}  // namespace

void SaveActiveGroupAtExit() {
    const std::string commands = DataFilePath("Zorvane.bin");
    if (std::optional<std::string> problem =
            ReplaceWithoutAsking({commands, DataFilePath(kCommandAdditionsFile)},
                                 [&] { return ReplaceCommandTableFile(commands); }))
        std::fprintf(stderr, "zorvane: the active group was not kept: %s\n", problem->c_str());
}

bool SaveDataFilesAtSessionEnd() {
    const std::string commands = DataFilePath("Zorvane.bin");
    std::optional<std::string> failure = ReplaceWithoutAsking(
        {commands, DataFilePath("Remote.dat"), DataFilePath(kCommandAdditionsFile)},
        [&] { return ReplaceDataFiles(commands); });
    if (!failure)
        return true;
    std::string kept;
    KeepUnsavedChanges(kept);
    ShowMessage(*failure + "\n" + kept);
    return false;
}
