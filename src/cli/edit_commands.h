#pragma once

#include <optional>
#include <string>

#include "commands/command_additions.h"

// The commands that change the data files Remote.dat and Zorvane.bin of the installation. Each
// holds the installation's lock for the whole change, refuses (exit 1) when a data file exists
// but was not read cleanly, saves as the window's save does, and returns the exit code. Keys and
// groups are given by name or as "#N" (cli/name_choice.h); the engine's checks show the window's
// messages.

// Deletes the key with its entries and port bytes; saves both files.
int DeleteKeyCommand(const std::string& key);

struct EntryAddOptions {
    std::string group;  // a new group's name, or an existing group
    std::string entry;
    std::string key;
    std::string keys;                        // the key combination, "Ctrl + S"
    std::optional<std::string> windowClass;  // either makes it a target window entry
    std::optional<std::string> windowTitle;
    std::optional<std::string> launch;  // a program or document to open instead of keys
    // "next", "previous" or a group (its name or #INDEX) to make active instead of keys
    std::optional<std::string> selectGroup;
    bool repeatDelay = false;
    bool replace = false;  // an entry of that name in the group is replaced instead of refused
};

// The Configure page's Add, and with replace its Add answered Yes; saves Zorvane.bin.
int EntryAddCommand(const EntryAddOptions& options);
// The Configure page's Delete of the group's entry of that name; saves Zorvane.bin.
int EntryDeleteCommand(const std::string& group, const std::string& entry);
// The Parallel-port page's Add and Delete for the key in the group; save Zorvane.bin.
int PortSetCommand(const std::string& group, const std::string& key, const std::string& byte);
int PortDeleteCommand(const std::string& group, const std::string& key);
// Makes the group the active group; saves Zorvane.bin.
int GroupSelectCommand(const std::string& group);
// Serves the keys to LIRC programs on the socket, or not ("off" keeps the path for the next
// "on"); saves Zorvane.bin with Zorvane.extra.
int LircdSocketCommand(const LircdSocketSetting& setting);

// The window the group follows (class and/or title; neither: none); saves Zorvane.bin with
// Zorvane.extra.
int SetGroupWindowCommand(const std::string& group, const GroupWindow& window);
