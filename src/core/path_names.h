#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The parts of a path. Folders end at '/'; on Windows at '\\' too.

// What follows the last folder: "Remote.dat" of "/a/b/Remote.dat"; the whole path without one.
std::string FileNameOf(std::string_view path);
// The path up to and with its last separator: "/a/b/" of "/a/b/Remote.dat"; "" without one.
std::string FolderPrefixOf(std::string_view path);

// A path from UTF-8 text, and its text in UTF-8: the same bytes on Linux; on Windows whatever
// the code page (which std::filesystem follows for narrow strings there).
std::filesystem::path PathFromText(std::string_view utf8);
std::string TextOfPath(const std::filesystem::path& path);
