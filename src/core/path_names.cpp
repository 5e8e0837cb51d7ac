/*
 * Splits paths at their last separator and converts between UTF-8 text and filesystem paths.
 * Prefix and name are cut at the same index, so joined they give the path back.
 */
#include "core/path_names.h"

namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
#else
constexpr std::string_view kSeparators = "/";
#endif

// Gives 5 for "/a/b/Remote.dat"; a path ending in a separator gives its own length, hence an empty
// name.
std::size_t NameStart(std::string_view path) {
    const std::size_t separator = path.find_last_of(kSeparators);
    return separator == std::string_view::npos ? 0 : separator + 1;
}

}  // namespace

std::string FileNameOf(std::string_view path) {
    return std::string(path.substr(NameStart(path)));
}

std::string FolderPrefixOf(std::string_view path) {
    return std::string(path.substr(0, NameStart(path)));
}

std::filesystem::path PathFromText(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextOfPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
