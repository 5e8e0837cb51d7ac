// SystemFileStore on Windows: the Win32 file API, with paths in UTF-8 turned into UTF-16.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <thread>

#include "core/path_names.h"
#include "platform/bounded_read.h"
#include "platform/system_file_store.h"
#include "platform/win32/files/in_place_file.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

namespace {

// Sharing deletion as well lets another process rename or replace a file while it is open here.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string LastErrorText() {
    return SystemErrorText(GetLastError());
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    const auto join = [](DWORD high, DWORD low) {
        // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32:
        // high 1 and low 5 give 4294967301.
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    const std::uint64_t ticks =
        join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    // A file index is unique only within its volume, so the serial number has to go with it.
    return {info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
            join(info.nFileSizeHigh, info.nFileSizeLow), static_cast<std::int64_t>(ticks) * 100};
}

UniqueHandle OpenForReading(const std::string& path) {
    return UniqueHandle(CreateFileW(Widen(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Another program (a virus scanner, an editor) may have the file open for a moment without
// sharing its deletion: the move is tried again for about a second.
bool IsTransient(DWORD error) {
    // Access denied may also be permanent; such a call then fails only after all the retries.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// The step must leave its failure in GetLastError, which decides whether to go on. At most 21
// attempts are made with 20 pauses of 50 ms between them, and the last error is still there for
// the caller's message.
template <typename Step>
bool WithRetries(Step step) {
    for (int attempt = 0;; ++attempt) {
        if (step())
            return true;
        if (attempt == 20 || !IsTransient(GetLastError()))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile counts in 32 bits, so large data goes out in pieces of at most 1 GiB: 2.5 GiB
        // takes at least three calls. A short write just leaves more for the next round.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

std::string TemporaryName(const std::string& target) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::string name = FolderPrefixOf(target) + "." + FileNameOf(target) + ".zvtmp-";
    for (int i = 0; i < 6; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

}  // namespace

FileRead SystemFileStore::ReadFile(const std::string& path, std::size_t maxBytes) {
    FileRead result;
    UniqueHandle file = OpenForReading(path);
    if (!file) {
        // Saved first, because the attribute query may overwrite it. The query is needed since a
        // folder cannot be opened this way and would otherwise be reported as access denied.
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            result.status = FileRead::Status::Unusable;
            result.reason = "Is a directory";
            return result;
        }
        result.status = IsMissing(error) ? FileRead::Status::Missing : FileRead::Status::Unopenable;
        if (!IsMissing(error))
            result.reason = SystemErrorText(error);
        return result;
    }
    // Set ahead of the checks, so that each early return below reports an open but unusable file.
    result.status = FileRead::Status::Unusable;
    BY_HANDLE_FILE_INFORMATION info{};
    // A device name such as NUL opens without error but has no file size or identity to ask for.
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
        result.reason = "not a regular file";
        return result;
    }
    if (!GetFileInformationByHandle(file.Get(), &info)) {
        result.reason = LastErrorText();
        return result;
    }
    result.identity = IdentityOf(info);
    ReadBounded(
        result.identity.size, maxBytes,
        [&](char* buffer, std::size_t count, std::string& reason) -> std::ptrdiff_t {
            // Gives the number of bytes read, 0 at the end of the file, or -1 with the reason. The
            // leading :: picks the Win32 function over this method of the same name.
            DWORD got = 0;
            const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
            if (::ReadFile(file.Get(), buffer, wanted, &got, nullptr))
                return got;
            reason = LastErrorText();
            return -1;
        },
        result);
    return result;
}

// The folder's own permissions (inherited access lists) apply to a new file: permissionsOf has
// nothing to add here.
bool SystemFileStore::StageFile(const std::string& path, std::string_view bytes, StagedFile& staged,
                                std::string& reason, const std::string& /*permissionsOf*/) {
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // Moving over it would replace a file that may not be written.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            reason = "not a regular file";
            return false;
        }
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            reason = SystemErrorText(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    std::string temporary;
    UniqueHandle file;
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        temporary = TemporaryName(path);
        file.Reset(CreateFileW(Widen(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    if (!file) {
        reason = LastErrorText();
        return false;
    }
    auto fail = [&](DWORD error) {
        reason = SystemErrorText(error);
        file.Reset();
        DeleteFileW(Widen(temporary).c_str());
        return false;
    };
    if (injectedFault == Fault::Write || !WriteAll(file.Get(), bytes))
        return fail(injectedFault == Fault::Write ? ERROR_DISK_FULL : GetLastError());
    if (injectedFault == Fault::Sync || !FlushFileBuffers(file.Get()))
        return fail(injectedFault == Fault::Sync ? ERROR_WRITE_FAULT : GetLastError());
    if (!CloseHandle(file.Release()))
        return fail(GetLastError());
    staged = {path, temporary};
    return true;
}

bool SystemFileStore::RenameOver(const std::string& from, const std::string& to,
                                 std::string& reason) {
    if (injectedFault == Fault::Rename) {
        reason = SystemErrorText(ERROR_NOT_SAME_DEVICE);
        return false;
    }
    const std::wstring source = Widen(from), target = Widen(to);
    const bool moved = WithRetries([&] {
        // ReplaceFileW needs an existing target and carries its attributes and access rights over
        // to the new file. MoveFileExW serves when there is no target or the replacement failed,
        // and its error is the one reported.
        if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
            ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                         nullptr, nullptr))
            return true;
        return MoveFileExW(source.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
    if (!moved)
        reason = LastErrorText();
    return moved;
}

bool SystemFileStore::LinkFile(const std::string& path, const std::string& link,
                               std::string& reason) {
    // Fails when the link's name is already taken, so an existing file is not replaced.
    if (!CreateHardLinkW(Widen(link).c_str(), Widen(path).c_str(), nullptr)) {
        reason = LastErrorText();
        return false;
    }
    return true;
}

bool SystemFileStore::RemoveFile(const std::string& path, std::string& reason) {
    const std::wstring wide = Widen(path);
    // A file that is already gone counts as removed, so a second call for the same path succeeds
    // too.
    if (WithRetries([&] { return DeleteFileW(wide.c_str()) != 0 || IsMissing(GetLastError()); }))
        return true;
    reason = LastErrorText();
    return false;
}

bool SystemFileStore::IsSymbolicLink(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::optional<FileIdentity> SystemFileStore::Identify(const std::string& path) {
    UniqueHandle file = OpenForReading(path);
    BY_HANDLE_FILE_INFORMATION info{};
    // A missing file, a folder and a failed query all give nullopt; a caller that needs the reason
    // gets it from ReadFile.
    if (!file || !GetFileInformationByHandle(file.Get(), &info))
        return std::nullopt;
    return IdentityOf(info);
}

std::FILE* SystemFileStore::OpenForWriting(const std::string& path, std::string& reason) {
    UniqueHandle file = OpenInPlace(path, GENERIC_WRITE, OPEN_ALWAYS, reason);
    if (!file)
        return nullptr;
    if (!SetEndOfFile(file.Get())) {
        reason = LastErrorText();
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.Get()), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    file.Release();  // the descriptor closes it
    std::FILE* stream = _fdopen(fd, "wb");
    if (!stream) {
        reason = std::strerror(errno);
        _close(fd);
    }
    return stream;
}
