#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

// Names from the data files in the window. The files keep their bytes: UTF-8, or Windows-1252
// where they were written on Windows; the window shows both as they read.
QString FromFileText(const std::string& text);

// A name typed in the window as the data files keep it (NameForFiles: the bytes of an existing
// name that reads the same, else Windows-1252). None, after telling the user, when Windows-1252
// has no place for one of its characters.
std::optional<std::string> TypedName(const QString& typed,
                                     const std::vector<std::string>& existing);
