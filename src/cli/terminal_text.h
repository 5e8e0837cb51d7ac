#pragma once

#include <string>
#include <string_view>

#include "core/text_rules.h"

// Writes "zorvane-cli: " and the text as one line to standard error.
void PrintProblem(const std::string& text);
