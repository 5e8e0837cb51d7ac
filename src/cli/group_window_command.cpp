#include "cli/group_window_command.h"

#include "cli/edit_commands.h"
#include "cli/terminal_text.h"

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
