#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// What tells one version of a file from another: a save can see that the file changed since it
// was read.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileRead {
    enum class Status {
        Read,        // bytes holds the whole file
        Missing,     // nothing at the path
        Unopenable,  // it exists but could not be opened (reason says why)
        Unusable,    // not a regular file, larger than the limit, or reading failed
    };
    Status status = Status::Missing;
    std::string bytes;
    std::string reason;  // the system's reason, for every status but Read and Missing
    FileIdentity identity;
};

// A replacement written in full and synced beside the file it is to replace, not yet in place.
struct StagedFile {
    std::string target;     // the file to replace, a symbolic link followed
    std::string temporary;  // the new contents, in the target's folder
};

// The installation's lock on a data folder, held while the object lives.
class FolderLock {
  public:
    virtual ~FolderLock() = default;
};

class FileStore {
  public:
    virtual ~FileStore() = default;
    // Reads a regular file of at most maxBytes bytes.
    virtual FileRead ReadFile(const std::string& path, std::size_t maxBytes) = 0;
    // Writes the bytes in full to a new file in the folder of the file at path (a symbolic link
    // is followed) and syncs it, named ".NAME.zvtmp-XXXXXX"; it gets the permissions of the file
    // it is to replace, or, where there is none and permissionsOf names a file, that file's. The
    // file at path is untouched. False, with the system's reason, when nothing was left behind.
    virtual bool StageFile(const std::string& path, std::string_view bytes, StagedFile& staged,
                           std::string& reason, const std::string& permissionsOf) = 0;
    bool StageFile(const std::string& path, std::string_view bytes, StagedFile& staged,
                   std::string& reason) {
        return StageFile(path, bytes, staged, reason, {});
    }
    // Renames from over to in one step, and makes the rename reach the disk.
    virtual bool RenameOver(const std::string& from, const std::string& to,
                            std::string& reason) = 0;
    // Gives an existing file a second name (a hard link); nothing is copied.
    virtual bool LinkFile(const std::string& path, const std::string& link,
                          std::string& reason) = 0;
    // Removes the name; removing a name that is not there succeeds.
    virtual bool RemoveFile(const std::string& path, std::string& reason) = 0;
    // The identity of the file as it is now; none when nothing is at the path.
    virtual std::optional<FileIdentity> Identify(const std::string& path) = 0;
    // Opens the file at path for writing from its start, made when it is missing and emptied
    // otherwise (the debug trace); never through a symbolic link, and only a regular file. Null,
    // with the reason, when it cannot be; the caller closes the file with fclose. A store that
    // keeps the data files only opens nothing.
    virtual std::FILE* OpenForWriting(const std::string& path, std::string& reason);
    // Whether the path itself is a symbolic link (on Windows: a reparse point).
    virtual bool IsSymbolicLink(const std::string& /*path*/) { return false; }
    // The installation's lock on the data folder, for a whole read-modify-write of its files.
    // Taking it again in a process that holds it succeeds at once. Null, with the reason, when it
    // could not be taken (the lock file cannot be opened, another Zorvane held it too long, the
    // wait was interrupted).
    virtual std::unique_ptr<FolderLock> LockFolder(const std::string& folder,
                                                   std::string& reason) = 0;

    // Replaces the file with the bytes so that it holds either its old or its new contents
    // whatever happens meanwhile: staged, then moved over it. A new file gets the permissions of
    // the file permissionsOf names, where there is one. False, with the system's reason, when the
    // file was left as it was.
    bool ReplaceWhole(const std::string& path, std::string_view bytes, std::string& reason,
                      const std::string& permissionsOf = {});
};
