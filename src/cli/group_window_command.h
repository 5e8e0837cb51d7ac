#pragma once

#include <optional>
#include <string>

#include "commands/command_additions.h"

// `zorvane-cli group window GROUP (--class CLASS | --title TITLE)... | --none`: the window a
// group follows.
struct GroupWindowOptions {
    std::string group;
    std::optional<std::string> windowClass;
    std::optional<std::string> windowTitle;
    bool none = false;
};

// Checks the options (wrong usage: 2) and saves the group's window.
int GroupWindowCommand(const GroupWindowOptions& options);

// "the window of class "vlc" and title "Film"", "no window": what a group follows, for people.
std::string GroupWindowText(const GroupWindow& window);
