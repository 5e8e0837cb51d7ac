#pragma once

#include <optional>
#include <string>
#include <vector>

// Names given on the command line: a name, compared byte for byte, or the index form "#N" (N the
// index the inspection commands show; a text of '#' and digits only is always an index). Two
// items of one name (after a load, or in a key file) make the name ambiguous.

// Whether the text is the index form "#N".
bool IsIndexForm(const std::string& text);

// The index the text names among the names. None after printing why: no such index, no item of
// that name, or a name that several items share (their indices are listed). what says what the
// names are ("key", "group").
std::optional<int> ChooseByName(const std::string& text, const std::vector<std::string>& names,
                                const std::string& what);
