#pragma once

#include <optional>
#include <string>
#include <vector>

// Names given by a user (on the command line, to the control interface): a name, compared byte
// for byte or as it reads when written on Windows (Windows-1252), or the index form "#N" (a text
// of '#' and digits only is always an index). Two items of one name make the name ambiguous.

// Whether the text is the index form "#N".
bool IsIndexForm(const std::string& text);

// The index the text names among the names. None, with the reason in problem: no such index, no
// item of that name, or a name that several items share (their indices are listed). what says
// what the names are ("key", "group"). The reason quotes the text as it came.
std::optional<int> IndexNamed(const std::string& text, const std::vector<std::string>& names,
                              const std::string& what, std::string& problem);
