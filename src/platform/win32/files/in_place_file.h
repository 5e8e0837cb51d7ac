#pragma once

#include <windows.h>

#include <string>

#include "platform/in_place_file.h"
#include "platform/win32/unique_handle.h"

// Opens the file at path with CreateFileW's access and disposition (OPEN_ALWAYS makes it), never
// through a reparse point (a symbolic link, a junction) and never anything but a file on a disk.
// No handle, with the reason, when it cannot be: kSymbolicLinkRefused for a reparse point, "not a
// regular file" for a device or a folder, the system's reason otherwise.
UniqueHandle OpenInPlace(const std::string& path, DWORD access, DWORD disposition,
                         std::string& reason);
