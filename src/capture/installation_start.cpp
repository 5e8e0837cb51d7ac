/*
 * Brings an installation up in a fixed order: data folder, settings, receiver, then the command
 * table and data files, with each step run only if the caller asks for it. The order matters
 * because the settings supply the port name the receiver step falls back on. After the folder and
 * receiver steps the caller can end the start, and the result then holds only what the earlier
 * steps filled in.
 */
#include "capture/installation_start.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "capture/edge_capture.h"
#include "commands/command_table.h"
#include "core/data_file_io.h"
#include "core/files_together.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "core/path_names.h"
#include "settings/settings_in_force.h"

namespace {

void OpenDataFolder(InstallationOpened& opened) {
    std::error_code error;
    g_strWorkDir = TextOfPath(std::filesystem::current_path(error));
    opened.interruptedSaveDone = FinishInterruptedSave(g_strWorkDir);
}

void ReadSettings(const InstallationUse& use, InstallationOpened& opened) {
    InitSettingsPageValues();
    opened.settings =
        use.settingsFile ? ReadSettingsFile(*use.settingsFile) : ReadSettingsFile();
}

void OpenReceiver(const InstallationUse& use, InstallationOpened& opened) {
    OpenCapturePort(use.receiverInPlace.value_or(g_strPortName));
    // OpenCapturePort returns nothing, so success shows in the port pointer. It means opened, not
    // yet watched: Start runs later, on the capture thread.
    opened.receiverOpen = g_hCommPort != nullptr;
}

void LoadData(const InstallationUse& use, InstallationOpened& opened) {
    {
        // The receiver may already be open and its recognition thread running. The lock covers the
        // table's creation only and is released before the recovery and data file steps.
        std::unique_lock lock(g_libraryLock);
        CreateCommandTable();
    }
    if (use.claimRecovery) {
        const bool claimed = use.claimRecovery();
        opened.recoveryOffer = claimed ? OfferRecoverySet(use.views) : RecoveryOffer::Unavailable;
        opened.keepsRecoverySet = opened.recoveryOffer != RecoveryOffer::Unavailable;
    }
    // Restored data takes the place of the files, so loading them is skipped. With any other
    // outcome, or no claim at all, they are loaded.
    if (opened.recoveryOffer != RecoveryOffer::Restored)
        opened.dataFiles = LoadDataFiles(use.views);
}

}  // namespace

InstallationOpened OpenInstallation(const InstallationUse& use) {
    InstallationOpened opened;
    // Without a callback the start counts as not ended.
    auto ended = [&] {
        opened.completed = !(use.ended && use.ended());
        return !opened.completed;
    };
    if (use.folder) {
        OpenDataFolder(opened);
        if (ended())
            return opened;
    }
    if (use.settings)
        ReadSettings(use, opened);
    if (use.receiver) {
        OpenReceiver(use, opened);
        if (ended())
            return opened;
    }
    if (use.dataFiles)
        LoadData(use, opened);
    if (use.unsavedChangesNote)
        if (std::optional<std::string> note = UnsavedChangesNote())
            ShowMessage(*note, MessageButtons::Ok, MessageIcon::Information);
    return opened;
}
