#include "cli/group_window_command.h"

#include <CLI/CLI.hpp>

#include "cli/edit_commands.h"
#include "cli/terminal_text.h"

CLI::App* AddGroupWindowCommand(CLI::App& group, GroupWindowOptions& options,
                                const char* groupHelp) {
    CLI::App* command = group.add_subcommand(
        "window",
        "The window the group follows: while a window of this class and/or title is in front, "
        "the group is active (--none: it follows none); saves Zorvane.bin with Zorvane.extra");
    command->add_option("GROUP", options.group, groupHelp)->required();
    CLI::Option* windowClass = command->add_option(
        "--class", options.windowClass,
        "The window's class (the class part of WM_CLASS, the Wayland app id)");
    CLI::Option* title =
        command->add_option("--title", options.windowTitle, "The window's title, exactly");
    command->add_flag("--none", options.none, "The group follows no window")
        ->excludes(windowClass)
        ->excludes(title);
    return command;
}

int GroupWindowCommand(const GroupWindowOptions& options) {
    if (!options.none && !options.windowClass && !options.windowTitle) {
        PrintProblem("group window: give --class CLASS and/or --title TITLE, or --none");
        return 2;
    }
    for (const std::optional<std::string>* given : {&options.windowClass, &options.windowTitle}) {
        if (*given && given->value().empty()) {
            PrintProblem(std::string("group window: an empty ") +
                         (given == &options.windowClass ? "class" : "title") +
                         " names no window (--none: the group follows none)");
            return 2;
        }
    }
    return SetGroupWindowCommand(options.group,
                                 {options.windowClass.value_or(""), options.windowTitle.value_or("")});
}

std::string GroupWindowText(const GroupWindow& window) {
    std::string text;
    if (!window.windowClass.empty())
        text = "class \"" + EscapeControls(window.windowClass) + "\"";
    if (!window.windowTitle.empty())
        text += (text.empty() ? "" : " and ") + std::string("title \"") +
                EscapeControls(window.windowTitle) + "\"";
    return text.empty() ? "no window" : "the window of " + text;
}
