#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/command_registration.h"
#include "cli/command_registry.h"
#include "cli/control_commands.h"
#include "cli/group_window_command.h"

namespace {

void RegisterGroupWindow(CLI::App& group, CommandRegistry& registry) {
    auto options = std::make_shared<GroupWindowOptions>();
    CLI::App* window = group.add_subcommand(
        "window",
        "The window the group follows: while a window of this class and/or title is in front, "
        "the group is active (--none: it follows none); saves Zorvane.bin with Zorvane.extra");
    window->add_option("GROUP", options->group, kGroupHelp)->required();
    CLI::Option* windowClass = window->add_option(
        "--class", options->windowClass,
        "The window's class (the class part of WM_CLASS, the Wayland app id)");
    CLI::Option* title =
        window->add_option("--title", options->windowTitle, "The window's title, exactly");
    window->add_flag("--none", options->none, "The group follows no window")
        ->excludes(windowClass)
        ->excludes(title);
    registry.Handle(*window, [options] { return GroupWindowCommand(*options); });
}

}  // namespace

void RegisterGroupCommands(CLI::App& app, CommandRegistry& registry) {
    CLI::App* group = app.add_subcommand(
        "group", "Choose the active group, of the Zorvane that runs in this session or saved");
    group->require_subcommand(1);
    auto choice = std::make_shared<std::string>();
    CLI::App* select = group->add_subcommand(
        "select",
        "Make the group the active group: of the Zorvane that runs in this session on this data "
        "folder, otherwise the one Zorvane.bin keeps (saves it)");
    select->add_option("GROUP", *choice, kGroupHelp)->required();
    registry.Handle(*select, [choice] { return SelectGroupCommand(*choice); });

    CLI::App* next = group->add_subcommand(
        "next", "Make the Zorvane that runs in this session select the next group");
    registry.Handle(*next, [] { return StepRunningGroup(true); });
    CLI::App* previous = group->add_subcommand(
        "previous", "Make the Zorvane that runs in this session select the previous group");
    registry.Handle(*previous, [] { return StepRunningGroup(false); });
    CLI::App* active = group->add_subcommand(
        "active", "Print the active group of the Zorvane that runs in this session (0 is the "
                  "first)");
    registry.Handle(*active, [] { return ShowRunningGroup(); });
    RegisterGroupWindow(*group, registry);
}
