#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commands/command_entry.h"

// A key combination written as the keystroke editor shows it: key names joined by " + ", such as
// "Ctrl + Shift + S". The names, their aliases and their virtual-key codes are those of
// commands/key_names.h, so the editor and a typed text give the same codes and the same text.

struct KeyCombination {
    std::string text;  // the keys' names as the editor writes them (never aliases), joined by " + "
    // The first five codes in the order written; 0 for places not needed.
    std::array<std::uint32_t, kKeyCodeCount> codes{};
};

// Reads key names and aliases joined by plus signs ("ctrl+s", "Ctrl + S", "Control + Escape"), in
// any case, spaces around the names ignored. At each place the longest name that a plus sign or
// the end follows is read, so the keys that hold a plus sign can be given ("Ctrl + +", "Num +").
// None when the text holds no name or a name no key has; unknown then holds the text up to the
// next plus sign, without its end spaces (empty for a missing name).
std::optional<KeyCombination> ParseKeyCombination(std::string_view text,
                                                  std::string* unknown = nullptr);
