#include "platform/linux/keysyms/virtual_keysyms.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <span>

namespace {

// Read both ways: by code to get the keysym, and by keysym to get the code and the display name.
// Names are not unique: "Num 5" also arises for the keypad digit.
struct KeyRow {
    std::uint32_t code;
    Keysym keysym;
    const char* name;
};

// One row per virtual-key code; letters, digits and F-keys are computed below. Where two codes
// share a keysym, the first row gives the code that the key itself reports.
constexpr KeyRow kKeys[] = {
    {3, XKB_KEY_Break, "Break"},
    {8, XKB_KEY_BackSpace, "Backspace"},
    {9, XKB_KEY_Tab, "Tab"},
    {12, XKB_KEY_KP_Begin, "Num 5"},
    {13, XKB_KEY_Return, "Enter"},
    {16, XKB_KEY_Shift_L, "Shift"},
    {17, XKB_KEY_Control_L, "Ctrl"},
    {18, XKB_KEY_Alt_L, "Alt"},
    {19, XKB_KEY_Pause, "Pause"},
    {20, XKB_KEY_Caps_Lock, "Caps Lock"},
    {27, XKB_KEY_Escape, "Esc"},
    {32, XKB_KEY_space, "Space"},
    {33, XKB_KEY_Prior, "Page Up"},
    {34, XKB_KEY_Next, "Page Down"},
    {35, XKB_KEY_End, "End"},
    {36, XKB_KEY_Home, "Home"},
    {37, XKB_KEY_Left, "Left"},
    {38, XKB_KEY_Up, "Up"},
    {39, XKB_KEY_Right, "Right"},
    {40, XKB_KEY_Down, "Down"},
    {41, XKB_KEY_Select, "Select"},
    {43, XKB_KEY_Execute, "Execute"},
    {44, XKB_KEY_Print, "Prnt Scrn"},
    {42, XKB_KEY_Print, "Prnt Scrn"},
    {45, XKB_KEY_Insert, "Insert"},
    {46, XKB_KEY_Delete, "Delete"},
    {47, XKB_KEY_Help, "Help"},
    {91, XKB_KEY_Super_L, "Left Windows"},
    {92, XKB_KEY_Super_R, "Right Windows"},
    {93, XKB_KEY_Menu, "Application"},
    {95, XKB_KEY_XF86Sleep, "Sleep"},
    {106, XKB_KEY_KP_Multiply, "Num *"},
    {107, XKB_KEY_KP_Add, "Num +"},
    {108, XKB_KEY_KP_Separator, "Separator"},
    {109, XKB_KEY_KP_Subtract, "Num -"},
    {110, XKB_KEY_KP_Decimal, "Num Del"},
    {111, XKB_KEY_KP_Divide, "Num /"},
    {144, XKB_KEY_Num_Lock, "Num Lock"},
    {145, XKB_KEY_Scroll_Lock, "Scroll Lock"},
    {160, XKB_KEY_Shift_L, "Shift"},
    {161, XKB_KEY_Shift_R, "Right Shift"},
    {162, XKB_KEY_Control_L, "Ctrl"},
    {163, XKB_KEY_Control_R, "Right Ctrl"},
    {164, XKB_KEY_Alt_L, "Alt"},
    {165, XKB_KEY_Alt_R, "Right Alt"},
    {166, XKB_KEY_XF86Back, "Browser Back"},
    {167, XKB_KEY_XF86Forward, "Browser Forward"},
    {168, XKB_KEY_XF86Refresh, "Browser Refresh"},
    {169, XKB_KEY_XF86Stop, "Browser Stop"},
    {170, XKB_KEY_XF86Search, "Browser Search"},
    {171, XKB_KEY_XF86Favorites, "Browser Favorites"},
    {172, XKB_KEY_XF86HomePage, "Browser Home"},
    {173, XKB_KEY_XF86AudioMute, "Volume Mute"},
    {174, XKB_KEY_XF86AudioLowerVolume, "Volume Down"},
    {175, XKB_KEY_XF86AudioRaiseVolume, "Volume Up"},
    {176, XKB_KEY_XF86AudioNext, "Next Track"},
    {177, XKB_KEY_XF86AudioPrev, "Previous Track"},
    {178, XKB_KEY_XF86AudioStop, "Stop Media"},
    {179, XKB_KEY_XF86AudioPlay, "Play/Pause Media"},
    {180, XKB_KEY_XF86Mail, "Start Mail"},
    {181, XKB_KEY_XF86AudioMedia, "Select Media"},
    {182, XKB_KEY_XF86MyComputer, "Start Application 1"},
    {183, XKB_KEY_XF86Calculator, "Start Application 2"},
    {186, XKB_KEY_semicolon, ";"},
    {187, XKB_KEY_equal, "="},
    {188, XKB_KEY_comma, ","},
    {189, XKB_KEY_minus, "-"},
    {190, XKB_KEY_period, "."},
    {191, XKB_KEY_slash, "/"},
    {192, XKB_KEY_grave, "`"},
    {219, XKB_KEY_bracketleft, "["},
    {220, XKB_KEY_backslash, "\\"},
    {221, XKB_KEY_bracketright, "]"},
    {222, XKB_KEY_apostrophe, "'"},
    {226, XKB_KEY_less, "<"},
};

// The right-hand keys of a pair that share one virtual-key code.
constexpr KeyRow kRightHandKeys[] = {
    {13, XKB_KEY_KP_Enter, "Num Enter"},
    {16, XKB_KEY_Shift_R, "Right Shift"},
    {17, XKB_KEY_Control_R, "Right Ctrl"},
    {18, XKB_KEY_Alt_R, "Right Alt"},
};

// Other keysyms a key can carry: the keypad without Num Lock, AltGr, ...
constexpr KeyRow kOtherKeysyms[] = {
    {45, XKB_KEY_KP_Insert, "Num 0"},
    {35, XKB_KEY_KP_End, "Num 1"},
    {40, XKB_KEY_KP_Down, "Num 2"},
    {34, XKB_KEY_KP_Next, "Num 3"},
    {37, XKB_KEY_KP_Left, "Num 4"},
    {39, XKB_KEY_KP_Right, "Num 6"},
    {36, XKB_KEY_KP_Home, "Num 7"},
    {38, XKB_KEY_KP_Up, "Num 8"},
    {33, XKB_KEY_KP_Prior, "Num 9"},
    {46, XKB_KEY_KP_Delete, "Num Del"},
    {18, XKB_KEY_ISO_Level3_Shift, "Right Alt"},
    {9, XKB_KEY_ISO_Left_Tab, "Tab"},
    {18, XKB_KEY_Meta_L, "Alt"},
    {18, XKB_KEY_Meta_R, "Right Alt"},
    {44, XKB_KEY_Sys_Req, "Prnt Scrn"},
    {3, XKB_KEY_Cancel, "Break"},
    {179, XKB_KEY_XF86AudioPause, "Play/Pause Media"},
};

// A run of keys whose codes and keysyms both rise by one per key, so one offset serves code,
// keysym and name. The length of names sets the size of the run.
struct CharacterKey {
    std::uint32_t firstCode;
    Keysym firstKeysym;
    const char* namePrefix;
    const char* names;  // one character per key
};

// Letters (the lower-case keysym is the key's own), digits and the keypad's digits.
constexpr std::array<CharacterKey, 3> kCharacterKeys = {{
    {65, XKB_KEY_a, "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {48, XKB_KEY_0, "", "0123456789"},
    {96, XKB_KEY_KP_0, "Num ", "0123456789"},
}};

// The offset must be below CharacterCount. For the keypad run, offset 5 gives "Num 5"; for the
// letters, offset 1 gives "B".
std::string CharacterKeyName(const CharacterKey& keys, std::uint32_t offset) {
    return keys.namePrefix + std::string(1, keys.names[offset]);
}

std::uint32_t CharacterCount(const CharacterKey& keys) {
    return static_cast<std::uint32_t>(std::char_traits<char>::length(keys.names));
}

// The column index is one less than the number in the XKB name: index 0 of "AC" is "AC01". Rows
// shorter than twelve keys are filled up with 0, so 0 must never be looked up as a code.
struct KeyRowPosition {
    const char* row;                      // the XKB row name: "AE" digits, "AD" upper letters, ...
    std::array<std::uint32_t, 12> codes;  // from the first column on; 0 ends the row
};

// The main block of a US keyboard, column by column.
constexpr KeyRowPosition kUsRows[] = {
    {"AE", {49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 189, 187}},
    {"AD", {81, 87, 69, 82, 84, 89, 85, 73, 79, 80, 219, 221}},
    {"AC", {65, 83, 68, 70, 71, 72, 74, 75, 76, 186, 222, 0}},
    {"AB", {90, 88, 67, 86, 66, 78, 77, 188, 190, 191, 0, 0}},
};

// Keys whose XKB names carry no row and column, and so cannot be computed.
struct NamedPosition {
    const char* name;
    std::uint32_t code;
};

constexpr NamedPosition kUsNamedPositions[] = {{"TLDE", 192}, {"BKSL", 220}, {"LSGT", 226}};

}  // namespace

// Tries the right-hand table, the computed ranges and then kKeys, and gives kNoKeysym when none
// has the code.
Keysym KeysymForVirtualKey(std::uint32_t virtualKey, bool rightSide) {
    // Only the low byte is the key code; higher bits are dropped, so 0x141 is treated as 65.
    std::uint32_t code = virtualKey & 0xFF;
    // A code with no right-hand twin falls through to the ordinary lookup: 13 gives the keypad's
    // Enter here, while 65 still gives the letter.
    if (rightSide) {
        for (const KeyRow& row : kRightHandKeys) {
            if (row.code == code) {
                return row.keysym;
            }
        }
    }
    for (const CharacterKey& keys : kCharacterKeys) {
        // Code 66 lies in the run starting at 65, so offset 1 gives the keysym of "b".
        if (code >= keys.firstCode && code < keys.firstCode + CharacterCount(keys)) {
            return keys.firstKeysym + (code - keys.firstCode);
        }
    }
    // Codes 112 to 135 are F1 to F24, whose keysyms are consecutive as well: 116 gives F5.
    if (code >= 112 && code <= 135) {
        return XKB_KEY_F1 + (code - 112);
    }
    for (const KeyRow& row : kKeys) {
        if (row.code == code) {
            return row.keysym;
        }
    }
    return kNoKeysym;
}

bool IsKeypadDigitCode(std::uint32_t virtualKey) {
    const std::uint32_t code = virtualKey & 0xFF;
    return (code >= 0x60 && code <= 0x69) || code == 0x6E;
}

// On layouts with AltGr the right Alt key carries ISO_Level3_Shift in place of Alt_R, so that is
// the keysym to try next. No other key has a substitute.
Keysym SubstituteKeysym(Keysym keysym) {
    return keysym == XKB_KEY_Alt_R ? XKB_KEY_ISO_Level3_Shift : kNoKeysym;
}

// The side of a paired key is lost in the code and survives only in the name: Control_R gives 17
// with "Right Ctrl". To get the same keysym back, KeysymForVirtualKey needs rightSide set.
VirtualKey VirtualKeyForKeysym(Keysym keysym) {
    // Only the lower-case keysyms are in the letter run, so capitals are shifted onto it first.
    if (keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z) {
        keysym += XKB_KEY_a - XKB_KEY_A;  // a layout may put the capital first
    }
    for (const CharacterKey& keys : kCharacterKeys) {
        if (keysym >= keys.firstKeysym && keysym < keys.firstKeysym + CharacterCount(keys)) {
            auto offset = static_cast<std::uint32_t>(keysym - keys.firstKeysym);
            return {keys.firstCode + offset, CharacterKeyName(keys, offset)};
        }
    }
    // F5 has offset 4, which gives code 116 and the name "F5".
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24) {
        auto offset = static_cast<std::uint32_t>(keysym - XKB_KEY_F1);
        return {112 + offset, "F" + std::to_string(1 + offset)};
    }
    // The right-hand table first: Right Shift is 16 (as the system reports it), not 161.
    for (std::span<const KeyRow> rows :
         {std::span<const KeyRow>(kRightHandKeys), std::span<const KeyRow>(kKeys),
          std::span<const KeyRow>(kOtherKeysyms)}) {
        for (const KeyRow& row : rows) {
            // The first match wins: Print stands in kKeys for both 44 and 42, and 44 is returned
            // because its row comes first.
            if (row.keysym == keysym) {
                return {row.code, row.name};
            }
        }
    }
    return {};
}

std::string UsKeyPosition(std::uint32_t virtualKey) {
    std::uint32_t code = virtualKey & 0xFF;
    if (code == 0) {
        return "";
    }
    for (const KeyRowPosition& row : kUsRows) {
        for (std::size_t column = 0; column < row.codes.size(); ++column) {
            if (row.codes[column] == code) {
                char name[5];
                std::snprintf(name, sizeof name, "%s%02zu", row.row, column + 1);
                return name;
            }
        }
    }
    for (const NamedPosition& position : kUsNamedPositions) {
        if (position.code == code) {
            return position.name;
        }
    }
    // Right Alt stays the key right of the space bar where a layout makes it AltGr.
    return code == 165 ? "RALT" : "";
}

std::uint32_t VirtualKeyAtUsPosition(const std::string& xkbKeyName) {
    // These names come first because they have no digits and would fail the format check below.
    for (const NamedPosition& position : kUsNamedPositions) {
        if (xkbKeyName == position.name) {
            return position.code;
        }
    }
    // The length is tested before the characters are read. The casts are needed because isdigit is
    // undefined for negative char values.
    if (xkbKeyName.size() != 4 || !std::isdigit(static_cast<unsigned char>(xkbKeyName[2])) ||
        !std::isdigit(static_cast<unsigned char>(xkbKeyName[3]))) {
        return 0;
    }
    // "AD03" gives index 2, which is code 69. "AE00" gives -1, which the range check below turns
    // away.
    int column = (xkbKeyName[2] - '0') * 10 + (xkbKeyName[3] - '0') - 1;
    for (const KeyRowPosition& row : kUsRows) {
        if (xkbKeyName.starts_with(row.row) && column >= 0 &&
            column < static_cast<int>(row.codes.size())) {
            // May be a filler: "AB11" gives 0, the same answer as for an unknown name.
            return row.codes[column];
        }
    }
    return 0;
}
