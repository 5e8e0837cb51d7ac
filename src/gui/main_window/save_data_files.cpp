#include "gui/main_window/save_data_files.h"

#include <QFile>
#include <QFileDialog>

#include "core/program_state.h"
#include "keys/data_files.h"

void LoadDataFilesAtStart(CommandTableViews* views) {
    LoadDataFiles(views);
}

bool SaveDataFilesOnRequest(QWidget* parent, bool askForName) {
    std::string commandTablePath;
    if (askForName) {
        QFileDialog dialog(parent, QString(), QString::fromStdString(g_strWorkDir) + "/Zorvane",
                           "BIN File (*.bin)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("bin");
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        commandTablePath = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    }
    return SaveDataFiles(commandTablePath);
}
