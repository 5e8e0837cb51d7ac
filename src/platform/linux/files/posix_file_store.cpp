#include "platform/system_file_store.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/bounded_read.h"
#include "platform/linux/files/in_place_file.h"
#include "platform/linux/unique_fd.h"

namespace {

std::string SystemReason(int error) {
    return std::strerror(error);
}

// Device and inode tell which file it is, size and modification time whether it changed. The time
// is one count of nanoseconds: 2 s and 5 ns give 2000000005.
FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can always be opened or
// have a name appended.
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path a replacement must write: a symbolic link is followed to its target (which need not
// exist yet), so the link stays a link.
bool ResolveLinks(std::string path, std::string& target, std::string& reason) {
    // The bound ends a cycle of links, which would otherwise be followed forever; it is reported
    // as ELOOP.
    for (int depth = 0; depth < 40; ++depth) {
        char link[PATH_MAX];
        ssize_t length = readlink(path.c_str(), link, sizeof link);
        if (length < 0) {
            // EINVAL means the path is not a link and ENOENT that nothing is there yet; either way
            // the end of the chain is reached.
            if (errno != EINVAL && errno != ENOENT) {
                reason = SystemReason(errno);
                return false;
            }
            target = path;
            return true;
        }
        // readlink cuts a long target silently, so a completely filled buffer may hold only part
        // of it.
        if (static_cast<std::size_t>(length) == sizeof link) {
            reason = SystemReason(ENAMETOOLONG);
            return false;
        }
        std::string next(link, static_cast<std::size_t>(length));
        // A relative target counts from the link's own folder: "/etc/a/cfg" pointing to "../b/cfg"
        // becomes "/etc/a/../b/cfg".
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    reason = SystemReason(ELOOP);
    return false;
}

// write may take fewer bytes than asked, so the view shrinks by what was taken until it is empty.
// On false, errno holds the reason.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of nothing sets no errno, so one is supplied for the caller's message.
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string NameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A rename or removal reaches the disk with its folder.
void SyncFolder(const std::string& folder) {
    UniqueFd folderFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd)
        fsync(folderFd.Get());
}

// The mode a new file gets from open(0666) under the process's umask.
// A data file that is a symbolic link is followed only to a file of the user's own: a link
// planted in a shared folder would otherwise make Zorvane read and replace someone else's file.
constexpr char kLinkToAnotherUsersFile[] = "a symbolic link to a file that is not yours";

bool IsLinkToAnotherUsersFile(const std::string& path, const struct stat& target) {
    struct stat link {};
    return lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
           target.st_uid != geteuid();
}

// The mode a new file gets from open(0666) under the process's umask.
mode_t NewFileMode() {
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // result is 0644.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileRead SystemFileStore::ReadFile(const std::string& path, std::size_t maxBytes) {
    FileRead result;
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) {
        bool missing = errno == ENOENT;
        result.status = missing ? FileRead::Status::Missing : FileRead::Status::Unopenable;
        if (!missing)
            result.reason = SystemReason(errno);
        return result;
    }
    struct stat info {};
    result.status = FileRead::Status::Unusable;
    if (fstat(fd.Get(), &info) != 0) {
        result.reason = SystemReason(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.reason = S_ISDIR(info.st_mode) ? SystemReason(EISDIR) : "not a regular file";
        return result;
    }
    if (IsLinkToAnotherUsersFile(path, info)) {
        result.reason = kLinkToAnotherUsersFile;
        return result;
    }
    result.identity = IdentityOf(info);
    ReadBounded(
        static_cast<std::uint64_t>(info.st_size), maxBytes,
        [&](char* buffer, std::size_t count, std::string& reason) -> std::ptrdiff_t {
            for (;;) {
                const ssize_t got = read(fd.Get(), buffer, count);
                if (got >= 0 || errno != EINTR) {
                    if (got < 0)
                        reason = SystemReason(errno);
                    return got;
                }
            }
        },
        result);
    return result;
}

bool SystemFileStore::StageFile(const std::string& path, std::string_view bytes, StagedFile& staged,
                                std::string& reason, const std::string& permissionsOf) {
    std::string target;
    if (!ResolveLinks(path, target, reason))
        return false;
    mode_t mode = NewFileMode();
    struct stat old {};
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists) {
        // rename() would replace a file that may not be written.
        if (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0) {
            reason = S_ISREG(old.st_mode) ? SystemReason(errno) : "not a regular file";
            return false;
        }
        if (target != path && old.st_uid != geteuid()) {
            reason = kLinkToAnotherUsersFile;
            return false;
        }
        mode = old.st_mode & 07777;
    } else if (struct stat like{};
               !permissionsOf.empty() && stat(permissionsOf.c_str(), &like) == 0) {
        mode = like.st_mode & 0777;
    }

    std::string temporary = FolderOf(target) + "/." + NameOf(target) + ".zvtmp-XXXXXX";
    UniqueFd fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd) {
        reason = SystemReason(errno);
        return false;
    }
    auto fail = [&](int error) {
        reason = SystemReason(error);
        unlink(temporary.c_str());
        return false;
    };
    if (exists && fchown(fd.Get(), old.st_uid, old.st_gid) != 0) {
        // Only the owner's own files can keep their group; the file stays theirs either way.
    }
    if (fchmod(fd.Get(), mode) != 0)
        return fail(errno);
    if (injectedFault == Fault::Write || !WriteAll(fd.Get(), bytes))
        return fail(injectedFault == Fault::Write ? ENOSPC : errno);
    if (injectedFault == Fault::Sync || fsync(fd.Get()) != 0)
        return fail(injectedFault == Fault::Sync ? EIO : errno);
    if (close(fd.Release()) != 0)
        return fail(errno);
    staged = {target, temporary};
    return true;
}

// On failure the file at from stays where it was.
bool SystemFileStore::RenameOver(const std::string& from, const std::string& to,
                                 std::string& reason) {
    if (injectedFault == Fault::Rename || rename(from.c_str(), to.c_str()) != 0) {
        reason = SystemReason(injectedFault == Fault::Rename ? EXDEV : errno);
        return false;
    }
    SyncFolder(FolderOf(to));
    return true;
}

// Makes a hard link and, unlike a rename, fails when the name at link already exists.
bool SystemFileStore::LinkFile(const std::string& path, const std::string& link,
                               std::string& reason) {
    if (::link(path.c_str(), link.c_str()) != 0) {
        reason = SystemReason(errno);
        return false;
    }
    SyncFolder(FolderOf(link));
    return true;
}

bool SystemFileStore::RemoveFile(const std::string& path, std::string& reason) {
    // A file that is already gone counts as removed.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        reason = SystemReason(errno);
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

bool SystemFileStore::IsSymbolicLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<FileIdentity> SystemFileStore::Identify(const std::string& path) {
    struct stat info {};
    // Follows symbolic links, as the open in ReadFile does, so the two identities can be compared.
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

std::FILE* SystemFileStore::OpenForWriting(const std::string& path, std::string& reason) {
    UniqueFd fd = OpenInPlace(path, O_WRONLY | O_CREAT | O_TRUNC, 0666, reason);
    if (!fd)
        return nullptr;
    std::FILE* file = fdopen(fd.Get(), "wb");
    if (!file) {
        reason = SystemReason(errno);
        return nullptr;
    }
    fd.Release();  // the stream closes it
    return file;
}
