#include "gui/main_window/save_data_files.h"

#include <QFile>
#include <QFileDialog>
#include <shared_mutex>

#include "commands/command_file.h"
#include "core/data_file_io.h"
#include "core/program_state.h"
#include "keys/data_files.h"
#include "keys/key_file.h"
#include "platform/linux/files/installation_lock.h"

void LoadDataFilesAtStart(CommandTableViews* views) {
    LoadDataFiles(views);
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
    InstallationLock lock(g_strWorkDir);
    return SaveDataFiles(commandTablePath);
}

bool ExportKeyFileOnRequest(QWidget* parent) {
    std::optional<std::string> chosen = ChooseFileToSave(parent, "DAT File (*.dat)", "dat");
    if (!chosen)
        return false;
    InstallationLock lock(g_strWorkDir);
    return ExportKeyFile(*chosen);
}

void SaveDataFilesAtSessionEnd() {
    InstallationLock lock(g_strWorkDir);
    const std::string commands = DataFilePath("Zorvane.bin");
    const std::string keys = DataFilePath("Remote.dat");
    if (!ReplacementConcern(commands) && !ReplacementConcern(keys)) {
        SaveDataFiles();
        return;
    }
    std::string table;
    {
        std::shared_lock libraryLock(g_libraryLock);
        table = SerializeCommandTable();
    }
    bool kept = WriteWholeFile(commands + ".unsaved", table) &&
                WriteWholeFile(keys + ".unsaved", KeyFileText());
    ShowMessage(kept ? "The changes were kept in Remote.dat.unsaved and Zorvane.bin.unsaved"
                     : "The changes could not be kept");
}
