#include "gui/main_window/save_data_files.h"

#include <QFile>
#include <QFileDialog>
#include <chrono>
#include <cstdio>

#include "commands/command_file.h"
#include "core/data_file_io.h"
#include "core/files_together.h"
#include "core/program_state.h"
#include "keys/data_files.h"
#include "keys/key_file.h"
#include "platform/linux/files/installation_lock.h"

void LoadDataFilesAtStart(CommandTableViews* views) {
    FinishInterruptedSave(g_strWorkDir);
    LoadDataFiles(views);
    if (std::optional<std::string> note = UnsavedChangesNote())
        ShowMessage(*note, MessageButtons::Ok, MessageIcon::Information);
}

std::optional<std::string> ChooseFileToSave(QWidget* parent, const QString& filter,
                                            const QString& suffix) {
    QFileDialog dialog(parent, QString(), QString::fromStdString(g_strWorkDir) + "/Zorvane",
                       filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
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

void SaveActiveGroupAtExit() {
    InstallationLock lock(g_strWorkDir, LockWait{std::chrono::seconds(1), {}, {}});
    const std::string commands = DataFilePath("Zorvane.bin");
    std::optional<std::string> problem;
    if (!lock.Held())
        problem = lock.Problem();
    else if (std::optional<std::string> concern = ReplacementConcern(commands))
        problem = "Zorvane.bin was not replaced: " + *concern;
    else
        problem = ReplaceCommandTableFile(commands);
    if (problem)
        std::fprintf(stderr, "zorvane: the active group was not kept: %s\n", problem->c_str());
}

bool SaveDataFilesAtSessionEnd() {
    std::optional<std::string> failure;
    {
        // The session manager ends the program soon: another Zorvane holding the lock is not
        // waited for long.
        InstallationLock lock(g_strWorkDir, LockWait{std::chrono::seconds(1), {}, {}});
        const std::string commands = DataFilePath("Zorvane.bin");
        const std::string keys = DataFilePath("Remote.dat");
        if (!lock.Held())
            failure = "The data files could not be saved: " + lock.Problem();
        else if (std::optional<std::string> concern = ReplacementConcern(commands))
            failure = "Zorvane.bin was not replaced: " + *concern;
        else if (std::optional<std::string> concern = ReplacementConcern(keys))
            failure = "Remote.dat was not replaced: " + *concern;
        else
            failure = ReplaceDataFiles(commands);
    }
    if (!failure)
        return true;
    std::string kept;
    KeepUnsavedChanges(kept);
    ShowMessage(*failure + "\n" + kept);
    return false;
}
