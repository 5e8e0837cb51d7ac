#include "platform/linux/keysyms/console_layout.h"

#include <fstream>
#include <sstream>

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The value of an assignment: quotes taken off, an unquoted value ending at a blank or comment.
std::string ValueOf(std::string_view value) {
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        const auto closing = value.find(value.front(), 1);
        return std::string(value.substr(1, closing == std::string_view::npos ? std::string_view::npos
                                                                             : closing - 1));
    }
    return std::string(value.substr(0, value.find_first_of(" \t#")));
}

}  // namespace

ConsoleLayout ParseConsoleLayout(std::string_view text) {
    ConsoleLayout layout;
    std::pair<const char*, std::string*> names[] = {{"XKBMODEL", &layout.model},
                                                    {"XKBLAYOUT", &layout.layout},
                                                    {"XKBVARIANT", &layout.variant},
                                                    {"XKBOPTIONS", &layout.options}};
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.starts_with("export "))
            line = Trimmed(line.substr(7));
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        for (auto& [name, value] : names) {
            if (line.substr(0, equals) == name)
                *value = ValueOf(line.substr(equals + 1));
        }
    }
    return layout;
}

xkb_keymap* ConsoleKeymap(xkb_context* context, const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    const ConsoleLayout layout = ParseConsoleLayout(text.str());
    // Empty names are taken from the environment, then from the defaults (options only when
    // null: xkbcommon keeps empty options as asked).
    const xkb_rule_names names{nullptr, layout.model.c_str(), layout.layout.c_str(),
                               layout.variant.c_str(),
                               layout.options.empty() ? nullptr : layout.options.c_str()};
    return xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
}
