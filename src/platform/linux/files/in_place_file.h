#pragma once

#include <sys/types.h>

#include <string>

#include "platform/in_place_file.h"
#include "platform/linux/unique_fd.h"

// Opens the regular file at path as open(2) does with flags (O_CREAT makes it with mode), never
// through a symbolic link and never anything but a regular file. An invalid descriptor, with the
// reason, when it cannot be: kSymbolicLinkRefused for a link, "not a regular file" for a FIFO or
// a device, the system's reason otherwise.
UniqueFd OpenInPlace(const std::string& path, int flags, mode_t mode, std::string& reason);
