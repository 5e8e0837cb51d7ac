#pragma once

#include <string>

// The per-user data folder: $XDG_CONFIG_HOME/zorvane, or ~/.config/zorvane when XDG_CONFIG_HOME
// is unset or not absolute. Created (with its parents, owner-only) when it is not there yet.
// Empty, with the reason in problem, when it cannot be found or made.
std::string UserDataFolder(std::string& problem);
