#pragma once

#include "core/host.h"

// The data files on a POSIX file system. Reading takes regular files of a bounded size only;
// replacing writes a temporary file in the same folder, syncs it and renames it over the old
// name, so the file holds either its old or its new contents whatever happens.
class PosixFileStore : public FileStore {
  public:
    // Where a replacement can be made to fail, for tests.
    enum class Fault { NoFault, Write, Sync, Rename };

    FileRead ReadFile(const std::string& path, std::size_t maxBytes) override;
    bool ReplaceFile(const std::string& path, std::string_view bytes,
                     std::string& reason) override;
    std::optional<FileIdentity> Identify(const std::string& path) override;

    Fault injectedFault = Fault::NoFault;
};
