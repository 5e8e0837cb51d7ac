#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "commands/command_additions.h"

enum ActionKind : std::uint32_t {
    TopWindow = 0,
    SpecificWindow = 1,
    LaunchApplication = 2,
};

constexpr int kGroupCount = 30;
constexpr int kSlotCount = 100;
constexpr int kKeyCodeCount = 5;

// One slot of the command table: the command part, the port part and the two shared names.
// The field order is the order of the fields in Zorvane.bin; the group action, last, is kept in
// Zorvane.extra.
struct CommandEntry {
    std::string groupName;
    std::string entryName;
    std::string keyName;
    std::array<std::uint32_t, kKeyCodeCount> keyCodes{};
    std::string commandText;
    std::uint32_t actionKind = TopWindow;
    std::string targetClass;
    std::string targetTitle;
    std::uint32_t matchByClass = 0;
    std::uint32_t matchByTitle = 0;
    std::uint8_t portData = 0;
    std::uint32_t portInUse = 0;
    std::uint32_t commandInUse = 0;
    std::string applicationPath;
    std::uint32_t repeatDelayEnabled = 0;
    GroupAction groupAction;

    bool operator==(const CommandEntry&) const = default;
};

using CommandGroup = std::array<CommandEntry, kSlotCount>;
using CommandTable = std::array<CommandGroup, kGroupCount>;
