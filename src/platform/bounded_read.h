#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/file_store.h"

// Reads the rest of a regular file into result, which then has status Read; never more than
// maxBytes, since the file may grow while it is read (status Unusable, "larger than ..."). size
// is the file's size when it was opened. read(buffer, count) gives the number of bytes read, 0 at
// the end, or -1 after putting the system's reason into its argument.
void ReadBounded(std::uint64_t size, std::size_t maxBytes,
                 const std::function<std::ptrdiff_t(char*, std::size_t, std::string&)>& read,
                 FileRead& result);
