#pragma once

#include <optional>
#include <string>

#include "commands/command_additions.h"

namespace CLI {
class App;
}

// `zorvane-cli group window GROUP (--class CLASS | --title TITLE)... | --none`: the window a
// group follows.
struct GroupWindowOptions {
    std::string group;
    std::optional<std::string> windowClass;
    std::optional<std::string> windowTitle;
    bool none = false;
};

// The subcommand of `group`, its options read into `options`.
CLI::App* AddGroupWindowCommand(CLI::App& group, GroupWindowOptions& options,
                                const char* groupHelp);

// Checks the options (wrong usage: 2) and saves the group's window.
int GroupWindowCommand(const GroupWindowOptions& options);

// "the window of class "vlc" and title "Film"", "no window": what a group follows, for people.
std::string GroupWindowText(const GroupWindow& window);
