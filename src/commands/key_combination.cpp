/*
 * Cuts typed text into names and looks each up in the caller's table, stopping at the first one
 * that fails, so a combination comes back whole or not at all.
 */
#include "commands/key_combination.h"

#include "core/text_rules.h"

namespace {

std::vector<std::string> SplitNames(std::string_view text) {
    const std::string_view separator =
        text.find(" + ") != std::string_view::npos ? std::string_view(" + ") : "+";
    std::vector<std::string> names;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // For the last name end is npos, so the huge count is cut to the rest of the text. Empty
        // text gives one empty name.
        names.push_back(TrimSpaces(text.substr(start, end - start)));
        if (end == std::string_view::npos)
            return names;
        start = end + separator.size();
    }
}

const std::pair<std::string, std::uint32_t>* FindName(const KeyNameTable& table,
                                                      const std::string& name) {
    for (const auto& entry : table)
        if (EqualsIgnoreCase(entry.first, name))
            return &entry;
    return nullptr;
}

}  // namespace

std::optional<KeyCombination> ParseKeyCombination(std::string_view text, const KeyNameTable& names,
                                                  std::string* unknown) {
    KeyCombination combination;
    std::size_t count = 0;
    for (const std::string& name : SplitNames(text)) {
        const auto* known = name.empty() ? nullptr : FindName(names, name);
        if (!known) {
            if (unknown)
                *unknown = name;
            return std::nullopt;
        }
        combination.text += (count == 0 ? "" : " + ") + known->first;
        // A sixth or later name must still be known and joins the text, but its code is dropped.
        if (count < combination.codes.size())
            combination.codes[count] = known->second;
        ++count;
    }
    return combination;
}
