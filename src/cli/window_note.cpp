#include "cli/window_note.h"

#include <filesystem>
#include <memory>
#include <string>

#include "cli/terminal_text.h"
#include "core/data_file_io.h"
#include "core/path_names.h"
#include "keys/recovery_set.h"
#include "platform/folder_lock_file.h"

bool WindowHasDataFolder() {
    const std::string path = DataFilePath(kRecoveryClaimFile);
    std::error_code error;
    if (!std::filesystem::is_regular_file(PathFromText(path), error))
        return false;
    std::string reason;
    std::unique_ptr<FolderLockFile> claim = FolderLockFile::Open(path, reason);
    return claim && claim->TryLock(reason) == FolderLockFile::Attempt::Busy;
}

void TellWindowTakesChangeIn() {
    if (WindowHasDataFolder())
        PrintProblem("a Zorvane window has this folder open; the window will take this change in");
}
