#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/named_index.h"

// Names given on the command line, as core/named_index.h reads them.

// The index the text names among the names. None after printing why: no such index, no item of
// that name, or a name that several items share (their indices are listed). what says what the
// names are ("key", "group").
std::optional<int> ChooseByName(const std::string& text, const std::vector<std::string>& names,
                                const std::string& what);
