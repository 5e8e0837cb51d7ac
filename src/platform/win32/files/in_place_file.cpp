/*
 * Opens first and checks afterwards through the open handle, so the checks apply to the very
 * object the caller receives, even if the path is renamed meanwhile. A refusal returns an empty
 * UniqueHandle, and the opened one closes itself.
 */
#include "platform/win32/files/in_place_file.h"

#include "platform/win32/wide_text.h"

UniqueHandle OpenInPlace(const std::string& path, DWORD access, DWORD disposition,
                         std::string& reason) {
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // The reparse point itself is opened, not what it names; a new file is never one.
    UniqueHandle file(CreateFileW(Widen(path).c_str(), access, kShareAll, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) {
        reason = SystemErrorText(GetLastError());
        return file;
    }
    // Asked before the file information, which a pipe or console cannot give.
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
        reason = "not a regular file";
        return UniqueHandle();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.Get(), &info)) {
        reason = SystemErrorText(GetLastError());
        return UniqueHandle();
    }
    // The handle is on the link itself, so these attributes are the link's and not its target's.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        reason = kSymbolicLinkRefused;
        return UniqueHandle();
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        reason = "not a regular file";
        return UniqueHandle();
    }
    return file;
}
