#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/command_registration.h"
#include "cli/command_registry.h"
#include "cli/edit_commands.h"

namespace {

// A key or an entry of a group, with the port byte of `port set`.
struct GroupItem {
    std::string group, entry, key, byte;
};

void RegisterDeleteKey(CLI::App& app, CommandRegistry& registry) {
    auto key = std::make_shared<std::string>();
    CLI::App* deleteKey = app.add_subcommand(
        "delete-key",
        "Delete a key with its entries and port bytes in every group; saves Remote.dat and "
        "Zorvane.bin");
    deleteKey->add_option("KEY", *key, kKeyHelp)->required();
    registry.Handle(*deleteKey, [key] { return DeleteKeyCommand(*key); });
}

void RegisterEntryAdd(CLI::App& entry, CommandRegistry& registry) {
    auto options = std::make_shared<EntryAddOptions>();
    CLI::App* add = entry.add_subcommand(
        "add", "Add an entry to a group (made when no group has the name); saves Zorvane.bin");
    add->add_option("GROUP", options->group, kGroupHelp)->required();
    add->add_option("ENTRY", options->entry, "The entry's name")->required();
    add->add_option("KEY", options->key, kKeyHelp)->required();
    CLI::Option* keys = add->add_option(
        "--keys", options->keys,
        "The key combination to type, such as \"Ctrl + S\" (key-names lists the names)");
    CLI::Option* windowClass = add->add_option(
        "--window-class", options->windowClass,
        "Type the keys into the window of this class (with --window-title: of both)");
    CLI::Option* title = add->add_option("--window-title", options->windowTitle,
                                         "Type the keys into the window of this title");
    add->add_option("--launch", options->launch,
                    "Open this program or document, or run this command line, instead")
        ->excludes(keys)
        ->excludes(windowClass)
        ->excludes(title);
    add->add_option("--select-group", options->selectGroup,
                    "Make a group active instead: next, previous, or a group's name or #INDEX")
        ->excludes(keys)
        ->excludes(windowClass)
        ->excludes(title)
        ->excludes("--launch");
    add->add_flag("--repeat-delay", options->repeatDelay,
                  "Ignore recognised keys for the repeat delay after the entry ran");
    add->add_flag("--replace", options->replace,
                  "Replace the group's entry of that name instead of refusing");
    registry.Handle(*add, [options] { return EntryAddCommand(*options); });
}

void RegisterEntry(CLI::App& app, CommandRegistry& registry) {
    CLI::App* entry = app.add_subcommand(
        "entry", "Add or delete a command entry of a group, as the Configure page does");
    entry->require_subcommand(1);
    RegisterEntryAdd(*entry, registry);
    auto item = std::make_shared<GroupItem>();
    CLI::App* remove = entry->add_subcommand(
        "delete", "Delete the entry of that name from a group; saves Zorvane.bin");
    remove->add_option("GROUP", item->group, kGroupHelp)->required();
    remove->add_option("ENTRY", item->entry, "The entry's name")->required();
    registry.Handle(*remove, [item] { return EntryDeleteCommand(item->group, item->entry); });
}

void RegisterPort(CLI::App& app, CommandRegistry& registry) {
    CLI::App* port = app.add_subcommand(
        "port", "Give a key a parallel-port data byte in a group, or take it away");
    port->require_subcommand(1);
    auto set = std::make_shared<GroupItem>();
    CLI::App* setCommand = port->add_subcommand(
        "set",
        "The key writes BYTE to the data lines while the group is active; saves "
        "Zorvane.bin");
    setCommand->add_option("GROUP", set->group, kGroupHelp)->required();
    setCommand->add_option("KEY", set->key, kKeyHelp)->required();
    setCommand->add_option("BYTE", set->byte, "The byte in hexadecimal: ff, 0xFF, 7")->required();
    registry.Handle(*setCommand, [set] { return PortSetCommand(set->group, set->key, set->byte); });

    auto remove = std::make_shared<GroupItem>();
    CLI::App* deleteCommand =
        port->add_subcommand("delete", "The key writes no byte in the group; saves Zorvane.bin");
    deleteCommand->add_option("GROUP", remove->group, kGroupHelp)->required();
    deleteCommand->add_option("KEY", remove->key, kKeyHelp)->required();
    registry.Handle(*deleteCommand,
                    [remove] { return PortDeleteCommand(remove->group, remove->key); });
}

}  // namespace

void RegisterEditCommands(CLI::App& app, CommandRegistry& registry) {
    RegisterDeleteKey(app, registry);
    RegisterEntry(app, registry);
    RegisterPort(app, registry);
}
