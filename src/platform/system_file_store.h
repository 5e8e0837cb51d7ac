#pragma once

#include "core/file_store.h"
#include "platform/installation_lock.h"

// The data files on this system's file system. Reading takes regular files of a bounded size
// only; a replacement is written to a temporary file in the same folder (".NAME.zvtmp-XXXXXX"),
// synced and moved over the old name in one step, so the file holds either its old or its new
// contents whatever happens. The folder's lock is an InstallationLock, waited for as lockWait says.
// Each platform implements it: POSIX calls on Linux, the Win32 file API on Windows.
class SystemFileStore : public FileStore {
  public:
    // Where a replacement can be made to fail, for tests.
    enum class Fault { NoFault, Write, Sync, Rename };

    FileRead ReadFile(const std::string& path, std::size_t maxBytes) override;
    using FileStore::StageFile;
    bool StageFile(const std::string& path, std::string_view bytes, StagedFile& staged,
                   std::string& reason, const std::string& permissionsOf) override;
    bool RenameOver(const std::string& from, const std::string& to, std::string& reason) override;
    bool LinkFile(const std::string& path, const std::string& link, std::string& reason) override;
    bool RemoveFile(const std::string& path, std::string& reason) override;
    std::optional<FileIdentity> Identify(const std::string& path) override;
    std::FILE* OpenForWriting(const std::string& path, std::string& reason) override;
    bool IsSymbolicLink(const std::string& path) override;
    std::unique_ptr<FolderLock> LockFolder(const std::string& folder, std::string& reason) override;

    Fault injectedFault = Fault::NoFault;
    LockWait lockWait;
};
