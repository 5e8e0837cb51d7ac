/*
 * Overwrites the file in place with C stdio; fclose runs even after a failed write, so the handle
 * is released.
 */
#include "core/file_output.h"

#include <cstdio>

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}
