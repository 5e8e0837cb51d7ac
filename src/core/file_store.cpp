#include "core/file_store.h"

bool FileStore::ReplaceWhole(const std::string& path, std::string_view bytes, std::string& reason,
                             const std::string& permissionsOf) {
    StagedFile staged;
    if (!StageFile(path, bytes, staged, reason, permissionsOf))
        return false;
    if (RenameOver(staged.temporary, staged.target, reason))
        return true;
    std::string ignored;
    RemoveFile(staged.temporary, ignored);
    return false;
}

std::FILE* FileStore::OpenForWriting(const std::string& /*path*/, std::string& reason) {
    reason = "this file store writes the data files only";
    return nullptr;
}
