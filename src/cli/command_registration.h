#pragma once

namespace CLI {
class App;
}
class CommandRegistry;

// zorvane-cli's commands, each registered on the command line with its options beside the
// handler that runs it. Registered in this order, the order --help lists them in.

// keys, commands, settings, receivers, key-names, rewrite (cli/inspect_commands.h).
void RegisterInspectCommands(CLI::App& app, CommandRegistry& registry);
// run, learn, record (cli/reception_commands.h).
void RegisterReceptionCommands(CLI::App& app, CommandRegistry& registry);
// delete-key, entry add|delete, port set|delete (cli/edit_commands.h).
void RegisterEditCommands(CLI::App& app, CommandRegistry& registry);
// group select|next|previous|active|window (cli/control_commands.h, cli/group_window_command.h).
void RegisterGroupCommands(CLI::App& app, CommandRegistry& registry);
// import (cli/import_command.h).
void RegisterImportCommand(CLI::App& app, CommandRegistry& registry);

// The help of a KEY or GROUP argument.
inline constexpr const char* kKeyHelp = "The key's name, or #INDEX as 'keys' shows it";
inline constexpr const char* kGroupHelp = "The group's name, or #INDEX as 'commands' shows it";
