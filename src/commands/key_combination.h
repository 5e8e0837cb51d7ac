#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/command_entry.h"

// A key combination written as the keystroke editor shows it: key names joined by " + ", such as
// "Ctrl + Shift + S". The names and their virtual-key codes come from the platform's key name
// table, so the editor and a typed text give the same codes.

// Each key name with its virtual-key code. Names are unique; several names may share a code
// ("Shift" and "Right Shift" are both 16).
using KeyNameTable = std::vector<std::pair<std::string, std::uint32_t>>;

struct KeyCombination {
    std::string text;  // the names as the table spells them, joined by " + "
    // The first five codes in the order written; 0 for places not needed.
    std::array<std::uint32_t, kKeyCodeCount> codes{};
};

// Reads the names between the plus signs ("ctrl+s" as well as "Ctrl + S"), each compared with
// the table without regard to case after its end spaces are removed; when the text holds " + ",
// only that separates names, so the key named "+" can be given ("Ctrl + +"). None when the text
// holds no name or a name the table lacks; unknown then holds that name (empty for no name).
std::optional<KeyCombination> ParseKeyCombination(std::string_view text, const KeyNameTable& names,
                                                  std::string* unknown = nullptr);
