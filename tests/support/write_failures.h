#pragma once

#include <string>
#include <utility>
#include <vector>

// Paths a save cannot write, each with the system's reason as the file store words it: one in a
// folder that does not exist, and one that is no regular file (a device; on Windows a folder).
#ifdef _WIN32
inline constexpr const char* kNoSuchFolderReason = "Path not found";
#else
inline constexpr const char* kNoSuchFolderReason = "No such file or directory";
#endif

inline std::vector<std::pair<std::string, std::string>> UnwritablePaths(
    const std::string& inMissingFolder, const std::string& existingFolder) {
#ifdef _WIN32
    const std::string notAFile = existingFolder;
#else
    const std::string notAFile = "/dev/full";
    (void)existingFolder;
#endif
    return {{inMissingFolder, kNoSuchFolderReason}, {notAFile, "not a regular file"}};
}
