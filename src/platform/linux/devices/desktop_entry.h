#pragma once

#include <optional>
#include <string>

// The keys of a desktop entry file (its [Desktop Entry] group, as freedesktop.org's desktop entry
// format has it) that launching and the list of applications use. String values are
// unescaped (\s \n \t \r \\); Exec keeps its quoting for SplitCommandLine.
struct DesktopEntry {
    std::string type;
    std::string name;  // in the messages' language where the file has it
    std::string icon;  // a theme icon name or an absolute path
    std::string exec;
    std::string tryExec;
    std::string path;  // the working folder of the program; empty: the program's own
    bool terminal = false;
    bool noDisplay = false;
    bool hidden = false;
};

// The entry of a key file's text; nothing when it has no [Desktop Entry] group. locale is
// LC_MESSAGES' form, lang_COUNTRY.ENCODING@MODIFIER, each part but lang optional.
std::optional<DesktopEntry> ParseDesktopEntry(const std::string& text, const std::string& locale);

// The entry of the file at path, in the messages' language of this process; nothing when the
// file cannot be read or is no desktop entry.
std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path);
