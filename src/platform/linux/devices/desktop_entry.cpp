#include "platform/linux/devices/desktop_entry.h"

#include <stdlib.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

using Keys = std::map<std::string, std::string>;

std::string Trimmed(const std::string& text) {
    const std::string::size_type begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// The key file's escape of a string value's character c after a backslash; none for the others,
// whose backslash stays for the Exec quoting rules.
std::optional<char> Escaped(char c) {
    switch (c) {
        case 's':
            return ' ';
        case 'n':
            return '\n';
        case 't':
            return '\t';
        case 'r':
            return '\r';
        case '\\':
            return '\\';
        default:
            return std::nullopt;
    }
}

std::string Unescaped(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        std::optional<char> escaped;
        if (value[i] == '\\' && i + 1 < value.size())
            escaped = Escaped(value[i + 1]);
        if (escaped) {
            out += *escaped;
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The keys of the [Desktop Entry] group, values as written; nothing when the group is missing.
std::optional<Keys> EntryGroup(const std::string& text) {
    std::istringstream lines(text);
    std::optional<Keys> keys;
    bool inEntry = false;
    for (std::string line; std::getline(lines, line);) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            if (inEntry && !keys)
                keys.emplace();
            continue;
        }
        const std::string::size_type equals = line.find('=');
        if (inEntry && equals != std::string::npos)
            (*keys)[Trimmed(line.substr(0, equals))] = Trimmed(line.substr(equals + 1));
    }
    return keys;
}

// The forms of the locale to look for, most exact first: lang_COUNTRY@MODIFIER, lang_COUNTRY,
// lang@MODIFIER, lang.
std::vector<std::string> LocaleForms(const std::string& locale) {
    std::string rest = locale;
    std::string modifier;
    if (std::string::size_type at = rest.find('@'); at != std::string::npos) {
        modifier = rest.substr(at);
        rest.erase(at);
    }
    if (std::string::size_type dot = rest.find('.'); dot != std::string::npos)
        rest.erase(dot);
    if (rest.empty() || rest == "C" || rest == "POSIX")
        return {};
    std::string lang = rest.substr(0, rest.find('_'));
    std::vector<std::string> forms;
    if (rest != lang && !modifier.empty())
        forms.push_back(rest + modifier);
    if (rest != lang)
        forms.push_back(rest);
    if (!modifier.empty())
        forms.push_back(lang + modifier);
    forms.push_back(lang);
    return forms;
}

std::string Value(const Keys& keys, const std::string& key) {
    auto found = keys.find(key);
    return found == keys.end() ? std::string() : found->second;
}

std::string LocalizedValue(const Keys& keys, const std::string& key, const std::string& locale) {
    for (const std::string& form : LocaleForms(locale))
        if (auto found = keys.find(key + "[" + form + "]"); found != keys.end())
            return found->second;
    return Value(keys, key);
}

bool Boolean(const Keys& keys, const std::string& key) {
    const std::string value = Value(keys, key);
    return value == "true" || value == "1";
}

// The language of this process's messages: LC_ALL, else LC_MESSAGES, else LANG.
std::string MessagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = getenv(variable); value && *value)
            return value;
    return {};
}

}  // namespace

std::optional<DesktopEntry> ParseDesktopEntry(const std::string& text, const std::string& locale) {
    std::optional<Keys> keys = EntryGroup(text);
    if (!keys)
        return std::nullopt;
    DesktopEntry entry;
    entry.type = Unescaped(Value(*keys, "Type"));
    entry.name = Unescaped(LocalizedValue(*keys, "Name", locale));
    entry.icon = Unescaped(LocalizedValue(*keys, "Icon", locale));
    entry.exec = Unescaped(Value(*keys, "Exec"));
    entry.tryExec = Unescaped(Value(*keys, "TryExec"));
    entry.path = Unescaped(Value(*keys, "Path"));
    entry.terminal = Boolean(*keys, "Terminal");
    entry.noDisplay = Boolean(*keys, "NoDisplay");
    entry.hidden = Boolean(*keys, "Hidden");
    return entry;
}

std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return ParseDesktopEntry(text.str(), MessagesLocale());
}
