#include "commands/key_combination.h"

#include "commands/key_names.h"
#include "core/text_rules.h"

namespace {

std::size_t SkipSpaces(std::string_view text, std::size_t at) {
    const std::size_t next = text.find_first_not_of(' ', at);
    return next == std::string_view::npos ? text.size() : next;
}

// Whether the name stands at the place, followed by spaces and then a plus sign or the end.
bool NameAt(std::string_view text, std::size_t at, std::string_view name) {
    if (!EqualsIgnoreCase(text.substr(at, name.size()), name))
        return false;
    const std::size_t after = SkipSpaces(text, at + name.size());
    return after == text.size() || text[after] == '+';
}

struct Found {
    const KeyNameEntry* key = nullptr;
    std::size_t length = 0;
};

// The key with the longest name or alias at the place.
Found LongestNameAt(std::string_view text, std::size_t at) {
    Found found;
    auto consider = [&](const KeyNameEntry& key, std::string_view name) {
        if (name.size() > found.length && NameAt(text, at, name))
            found = {&key, name.size()};
    };
    for (const KeyNameEntry& key : KeyNames()) {
        consider(key, key.name);
        for (const std::string& alias : key.aliases)
            consider(key, alias);
    }
    return found;
}

}  // namespace

std::optional<KeyCombination> ParseKeyCombination(std::string_view text, std::string* unknown) {
    KeyCombination combination;
    std::size_t count = 0;
    for (std::size_t at = SkipSpaces(text, 0);; at = SkipSpaces(text, at + 1)) {
        const Found found = LongestNameAt(text, at);
        if (!found.key) {
            if (unknown)
                *unknown = TrimSpaces(text.substr(at, text.find('+', at) - at));
            return std::nullopt;
        }
        combination.text += (count == 0 ? "" : " + ") + found.key->name;
        if (count < combination.codes.size())
            combination.codes[count] = found.key->virtualKey;
        ++count;
        at = SkipSpaces(text, at + found.length);
        if (at == text.size())
            return combination;
    }
}
