#pragma once

#include <string>

// The per-user data folder: on Linux $XDG_CONFIG_HOME/zorvane, or ~/.config/zorvane when
// XDG_CONFIG_HOME is unset or not absolute; on Windows %APPDATA%\Zorvane. Created (with its
// parents; owner-only on Linux) when it is not there yet. Empty, with the reason in problem,
// when it cannot be found or made.
std::string UserDataFolder(std::string& problem);

// Where that folder is, for the programs' help: "$XDG_CONFIG_HOME/zorvane (~/.config/zorvane)".
std::string UserDataFolderDescription();
