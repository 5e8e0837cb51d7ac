/*
 * Names virtual-key codes and builds the list of names from that same naming, so text read back
 * matches what is shown. A right-hand key is looked up first, then come the letters, digits and
 * other runs whose names are computed, and last the list of words and signs. An empty string means
 * "no name" at each stage. The tables are constant, so no call depends on an earlier one.
 */
#include "commands/key_names.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

namespace {

struct NamedKey {
    std::uint32_t code;
    const char* name;
};

// The keys named by a word or sign; letters, digits, the keypad's digits and F1 to F24 are
// named below.
constexpr NamedKey kNamedKeys[] = {
    {3, "Break"},
    {8, "Backspace"},
    {9, "Tab"},
    {12, "Num 5"},
    {13, "Enter"},
    {16, "Shift"},
    {17, "Ctrl"},
    {18, "Alt"},
    {19, "Pause"},
    {20, "Caps Lock"},
    {27, "Esc"},
    {32, "Space"},
    {33, "Page Up"},
    {34, "Page Down"},
    {35, "End"},
    {36, "Home"},
    {37, "Left"},
    {38, "Up"},
    {39, "Right"},
    {40, "Down"},
    {41, "Select"},
    {42, "Prnt Scrn"},
    {43, "Execute"},
    {44, "Prnt Scrn"},
    {45, "Insert"},
    {46, "Delete"},
    {47, "Help"},
    {91, "Left Windows"},
    {92, "Right Windows"},
    {93, "Application"},
    {95, "Sleep"},
    {106, "Num *"},
    {107, "Num +"},
    {108, "Separator"},
    {109, "Num -"},
    {110, "Num Del"},
    {111, "Num /"},
    {144, "Num Lock"},
    {145, "Scroll Lock"},
    {160, "Shift"},
    {161, "Right Shift"},
    {162, "Ctrl"},
    {163, "Right Ctrl"},
    {164, "Alt"},
    {165, "Right Alt"},
    {166, "Browser Back"},
    {167, "Browser Forward"},
    {168, "Browser Refresh"},
    {169, "Browser Stop"},
    {170, "Browser Search"},
    {171, "Browser Favorites"},
    {172, "Browser Home"},
    {173, "Volume Mute"},
    {174, "Volume Down"},
    {175, "Volume Up"},
    {176, "Next Track"},
    {177, "Previous Track"},
    {178, "Stop Media"},
    {179, "Play/Pause Media"},
    {180, "Start Mail"},
    {181, "Select Media"},
    {182, "Start Application 1"},
    {183, "Start Application 2"},
    {186, ";"},
    {187, "="},
    {188, ","},
    {189, "-"},
    {190, "."},
    {191, "/"},
    {192, "`"},
    {219, "["},
    {220, "\\"},
    {221, "]"},
    {222, "'"},
    {226, "<"},
};

// The right-hand keys of a pair that share one code.
constexpr NamedKey kRightHandKeys[] = {
    {13, "Num Enter"},
    {16, "Right Shift"},
    {17, "Right Ctrl"},
    {18, "Right Alt"},
};

// Returns the name of the first entry with this code, or an empty string, which the callers test
// for.
std::string NameIn(std::span<const NamedKey> keys, std::uint32_t code) {
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [code](const NamedKey& key) { return key.code == code; });
    return found == keys.end() ? std::string() : found->name;
}

}  // namespace

std::string KeyName(std::uint32_t virtualKey, bool rightSide) {
    const std::uint32_t code = virtualKey & 0xFF;
    // A code with no right-hand name falls through to the ordinary one: 37 gives "Left" for either
    // side.
    if (rightSide) {
        if (std::string name = NameIn(kRightHandKeys, code); !name.empty())
            return name;
    }
    // These codes equal the ASCII characters, so 65 becomes "A" by a plain cast.
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return std::string(1, static_cast<char>(code));
    // 103 gives "Num 7".
    if (code >= 96 && code <= 105)
        return "Num " + std::to_string(code - 96);
    // 112 gives "F1" and 135 gives "F24".
    if (code >= 112 && code <= 135)
        return "F" + std::to_string(code - 111);
    return NameIn(kNamedKeys, code);
}

std::vector<std::pair<std::string, std::uint32_t>> AllKeyNames() {
    std::vector<std::pair<std::string, std::uint32_t>> table;
    // Codes rise, so a shared name keeps its lowest one: "Shift" is entered at 16 and found known
    // at 160.
    for (std::uint32_t code = 1; code < 256; ++code) {
        // Both sides are tried for each code: 13 adds "Enter", then "Num Enter". Where the side
        // makes no difference, the second name is already known and is skipped.
        for (bool rightSide : {false, true}) {
            std::string name = KeyName(code, rightSide);
            const bool known = std::any_of(table.begin(), table.end(),
                                           [&](const auto& entry) { return entry.first == name; });
            if (!name.empty() && !known)
                table.emplace_back(std::move(name), code);
        }
    }
    return table;
}
