#include "commands/key_names.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "core/text_rules.h"

namespace {

constexpr bool kRightSide = true;

struct NamedKey {
    std::uint32_t code;
    const char* name;
    std::array<const char*, 5> aliases{};
    bool rightSide = false;
};

// The keys named by a word or sign, with the other names people type for them; letters, digits,
// the keypad's digits and F1 to F24 are named in KeyNameList.
constexpr NamedKey kNamedKeys[] = {
    {3, "Break"},
    {8, "Backspace", {"Back Space"}},
    {9, "Tab"},
    {13, "Enter", {"Return"}},
    {13, "Num Enter", {"Numpad Enter"}, kRightSide},
    {16, "Shift", {"Left Shift"}},
    {16, "Right Shift", {}, kRightSide},
    {17, "Ctrl", {"Control", "Left Ctrl", "Left Control"}},
    {17, "Right Ctrl", {"Right Control"}, kRightSide},
    {18, "Alt", {"Left Alt"}},
    {18, "Right Alt", {"AltGr", "Alt Gr"}, kRightSide},
    {19, "Pause"},
    {20, "Caps Lock", {"CapsLock", "Caps"}},
    {27, "Esc", {"Escape"}},
    {32, "Space", {"Spacebar", "Space Bar"}},
    {33, "Page Up", {"PgUp", "PageUp"}},
    {34, "Page Down", {"PgDn", "PgDown", "PageDown"}},
    {35, "End"},
    {36, "Home"},
    {37, "Left", {"Left Arrow"}},
    {38, "Up", {"Up Arrow"}},
    {39, "Right", {"Right Arrow"}},
    {40, "Down", {"Down Arrow"}},
    {41, "Select"},
    {43, "Execute"},
    {44, "Prnt Scrn", {"Print", "Print Screen", "PrtSc", "PrtScn", "SysRq"}},
    {45, "Insert", {"Ins"}},
    {46, "Delete", {"Del"}},
    {47, "Help"},
    {91, "Left Windows", {"Win", "Windows", "Super", "Meta", "Left Win"}},
    {92, "Right Windows", {"Right Win", "Right Super", "Right Meta"}},
    {93, "Application", {"Menu", "Apps", "Context Menu"}},
    {95, "Sleep"},
    {106, "Num *", {"Numpad *"}},
    {107, "Num +", {"Numpad +"}},
    {108, "Separator"},
    {109, "Num -", {"Numpad -"}},
    {110, "Num Del", {"Num .", "Numpad ."}},
    {111, "Num /", {"Numpad /"}},
    {144, "Num Lock", {"NumLock"}},
    {145, "Scroll Lock", {"ScrollLock", "ScrLk"}},
    {166, "Browser Back"},
    {167, "Browser Forward"},
    {168, "Browser Refresh"},
    {169, "Browser Stop"},
    {170, "Browser Search"},
    {171, "Browser Favorites"},
    {172, "Browser Home"},
    {173, "Volume Mute", {"Mute"}},
    {174, "Volume Down"},
    {175, "Volume Up"},
    {176, "Next Track"},
    {177, "Previous Track", {"Prev Track"}},
    {178, "Stop Media"},
    {179, "Play/Pause Media", {"Play/Pause", "Play Pause"}},
    {180, "Start Mail", {"Mail"}},
    {181, "Select Media"},
    {182, "Start Application 1"},
    {183, "Start Application 2"},
    {186, ";", {"Semicolon"}},
    {187, "=", {"+", "Plus", "Equals"}},  // the key that types + with Shift
    {188, ",", {"Comma"}},
    {189, "-", {"Minus"}},
    {190, ".", {"Period", "Dot"}},
    {191, "/", {"Slash"}},
    {192, "`", {"Grave"}},
    {219, "[", {"Left Bracket"}},
    {220, "\\", {"Backslash"}},
    {221, "]", {"Right Bracket"}},
    {222, "'", {"Apostrophe", "Quote"}},
    {226, "<"},
};

struct SameKey {
    std::uint32_t code;
    std::uint32_t as;
    bool rightSide;
};

// Codes of keys that the list names by another code: the keypad's 5 without Num Lock, the print
// key's second code, the sided codes of Shift, Ctrl and Alt. A typed name gives the list's code.
constexpr SameKey kSameKeys[] = {
    {12, 101, false}, {42, 44, false}, {160, 16, false}, {161, 16, true},
    {162, 17, false}, {163, 17, true}, {164, 18, false}, {165, 18, true},
};

KeyNameEntry Entry(const NamedKey& key) {
    KeyNameEntry entry{key.name, key.code, key.rightSide, {}};
    for (const char* alias : key.aliases)
        if (alias)
            entry.aliases.emplace_back(alias);
    return entry;
}

std::vector<KeyNameEntry> KeyNameList() {
    std::vector<KeyNameEntry> list;
    for (std::uint32_t code = 'A'; code <= 'Z'; ++code)
        list.push_back({std::string(1, static_cast<char>(code)), code, false, {}});
    for (std::uint32_t digit = 0; digit <= 9; ++digit) {
        list.push_back({std::to_string(digit), '0' + digit, false, {}});
        list.push_back({"Num " + std::to_string(digit),
                        96 + digit,
                        false,
                        {"Numpad " + std::to_string(digit)}});
    }
    for (std::uint32_t number = 1; number <= 24; ++number)
        list.push_back({"F" + std::to_string(number), 111 + number, false, {}});
    for (const NamedKey& key : kNamedKeys)
        list.push_back(Entry(key));
    std::stable_sort(list.begin(), list.end(), [](const KeyNameEntry& a, const KeyNameEntry& b) {
        return std::tie(a.virtualKey, a.rightSide) < std::tie(b.virtualKey, b.rightSide);
    });
    return list;
}

// The number of characters to insert, delete or replace to turn one text into the other.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replaced = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            diagonal = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, replaced});
        }
    }
    return row[b.size()];
}

struct NearName {
    std::size_t distance;
    std::size_t order;  // in the list
    const std::string* name;
};

// The names and aliases a few typing errors from the text, in the order of the list.
std::vector<NearName> NamesNear(const std::string& typed) {
    const std::size_t mostTypingErrors = std::max<std::size_t>(1, (typed.size() + 2) / 3);
    std::vector<NearName> nearby;
    auto consider = [&](const std::string& name) {
        const std::size_t distance = EditDistance(typed, ToUpperAscii(name));
        if (distance <= mostTypingErrors)
            nearby.push_back({distance, nearby.size(), &name});
    };
    for (const KeyNameEntry& key : KeyNames()) {
        consider(key.name);
        for (const std::string& alias : key.aliases)
            consider(alias);
    }
    return nearby;
}

}  // namespace

const std::vector<KeyNameEntry>& KeyNames() {
    static const std::vector<KeyNameEntry> list = KeyNameList();
    return list;
}

std::string KeyName(std::uint32_t virtualKey, bool rightSide) {
    std::uint32_t code = virtualKey & 0xFF;
    for (const SameKey& same : kSameKeys) {
        if (same.code == code) {
            code = same.as;
            rightSide = same.rightSide;
        }
    }
    const KeyNameEntry* leftSide = nullptr;
    for (const KeyNameEntry& entry : KeyNames()) {
        if (entry.virtualKey == code && entry.rightSide == rightSide)
            return entry.name;
        if (entry.virtualKey == code && !entry.rightSide)
            leftSide = &entry;
    }
    return leftSide ? leftSide->name : std::string();
}

std::vector<std::string> ClosestKeyNames(std::string_view text, std::size_t count) {
    std::vector<NearName> nearby = NamesNear(ToUpperAscii(text));
    std::stable_sort(nearby.begin(), nearby.end(),
                     [](const NearName& a, const NearName& b) { return a.distance < b.distance; });
    // A name much further off than the nearest is no likely meaning.
    const auto further = std::find_if(nearby.begin(), nearby.end(), [&](const NearName& name) {
        return name.distance > nearby.front().distance + 1;
    });
    nearby.erase(further, nearby.end());
    nearby.resize(std::min(count, nearby.size()));
    std::sort(nearby.begin(), nearby.end(),
              [](const NearName& a, const NearName& b) { return a.order < b.order; });
    std::vector<std::string> names;
    for (const NearName& name : nearby)
        names.push_back(*name.name);
    return names;
}
