#include "core/named_index.h"

#include "core/text_rules.h"

bool IsIndexForm(const std::string& text) {
    return text.size() > 1 && text[0] == '#' &&
           text.find_first_not_of("0123456789", 1) == std::string::npos;
}

std::optional<int> IndexNamed(const std::string& text, const std::vector<std::string>& names,
                              const std::string& what, std::string& problem) {
    const int count = static_cast<int>(names.size());
    if (IsIndexForm(text)) {
        const std::string digits = text.substr(1);
        if (digits.size() <= 9 && std::stoi(digits) < count)
            return std::stoi(digits);
        const std::string range = count == 0   ? "there is none"
                                  : count == 1 ? "there is only #0"
                                               : "they are #0 to #" + std::to_string(count - 1);
        problem = "no " + what + " " + text + ": " + range;
        return std::nullopt;
    }
    std::vector<int> matches;
    for (int i = 0; i < count; ++i)
        if (names[i] == text || FileTextAsUtf8(names[i]) == text)
            matches.push_back(i);
    if (matches.size() == 1)
        return matches.front();
    if (matches.empty()) {
        problem = "no " + what + " named \"" + text + "\"";
        return std::nullopt;
    }
    std::string list;
    for (int index : matches)
        list += (list.empty() ? "#" : ", #") + std::to_string(index);
    problem = "the " + what + " name \"" + text + "\" is ambiguous: " + list +
              " have it; give one by its index";
    return std::nullopt;
}
