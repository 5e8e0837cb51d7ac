/*
 * Translates between Windows virtual-key codes, X keysyms and XKB key positions on a US keyboard,
 * using constant tables and no display connection. Both keysym directions compute letters, digits
 * and F-keys from consecutive ranges and otherwise search the row tables in order. The first
 * matching row wins, so the order of rows and tables is part of the behaviour. The position
 * functions use tables of their own, which list codes by keyboard row and column.
 */
#include "platform/linux/x11/x11_virtual_keys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <span>

namespace {

// Read in both directions: from code to keysym, and from keysym to code and name. A code or keysym
// may stand in several rows, and a search stops at the first one it meets.
struct KeyRow {
    std::uint32_t code;
    KeySym keysym;
    const char* name;
};

// One row per virtual-key code; letters, digits and F-keys are computed below. Where two codes
// share a keysym, the first row gives the code that the key itself reports.
constexpr KeyRow kKeys[] = {
    {3, XK_Break, "Break"},
    {8, XK_BackSpace, "Backspace"},
    {9, XK_Tab, "Tab"},
    {12, XK_KP_Begin, "Num 5"},
    {13, XK_Return, "Enter"},
    {16, XK_Shift_L, "Shift"},
    {17, XK_Control_L, "Ctrl"},
    {18, XK_Alt_L, "Alt"},
    {19, XK_Pause, "Pause"},
    {20, XK_Caps_Lock, "Caps Lock"},
    {27, XK_Escape, "Esc"},
    {32, XK_space, "Space"},
    {33, XK_Prior, "Page Up"},
    {34, XK_Next, "Page Down"},
    {35, XK_End, "End"},
    {36, XK_Home, "Home"},
    {37, XK_Left, "Left"},
    {38, XK_Up, "Up"},
    {39, XK_Right, "Right"},
    {40, XK_Down, "Down"},
    {41, XK_Select, "Select"},
    {43, XK_Execute, "Execute"},
    {44, XK_Print, "Prnt Scrn"},
    {42, XK_Print, "Prnt Scrn"},
    {45, XK_Insert, "Insert"},
    {46, XK_Delete, "Delete"},
    {47, XK_Help, "Help"},
    {91, XK_Super_L, "Left Windows"},
    {92, XK_Super_R, "Right Windows"},
    {93, XK_Menu, "Application"},
    {95, XF86XK_Sleep, "Sleep"},
    {106, XK_KP_Multiply, "Num *"},
    {107, XK_KP_Add, "Num +"},
    {108, XK_KP_Separator, "Separator"},
    {109, XK_KP_Subtract, "Num -"},
    {110, XK_KP_Decimal, "Num Del"},
    {111, XK_KP_Divide, "Num /"},
    {144, XK_Num_Lock, "Num Lock"},
    {145, XK_Scroll_Lock, "Scroll Lock"},
    {160, XK_Shift_L, "Shift"},
    {161, XK_Shift_R, "Right Shift"},
    {162, XK_Control_L, "Ctrl"},
    {163, XK_Control_R, "Right Ctrl"},
    {164, XK_Alt_L, "Alt"},
    {165, XK_Alt_R, "Right Alt"},
    {166, XF86XK_Back, "Browser Back"},
    {167, XF86XK_Forward, "Browser Forward"},
    {168, XF86XK_Refresh, "Browser Refresh"},
    {169, XF86XK_Stop, "Browser Stop"},
    {170, XF86XK_Search, "Browser Search"},
    {171, XF86XK_Favorites, "Browser Favorites"},
    {172, XF86XK_HomePage, "Browser Home"},
    {173, XF86XK_AudioMute, "Volume Mute"},
    {174, XF86XK_AudioLowerVolume, "Volume Down"},
    {175, XF86XK_AudioRaiseVolume, "Volume Up"},
    {176, XF86XK_AudioNext, "Next Track"},
    {177, XF86XK_AudioPrev, "Previous Track"},
    {178, XF86XK_AudioStop, "Stop Media"},
    {179, XF86XK_AudioPlay, "Play/Pause Media"},
    {180, XF86XK_Mail, "Start Mail"},
    {181, XF86XK_AudioMedia, "Select Media"},
    {182, XF86XK_MyComputer, "Start Application 1"},
    {183, XF86XK_Calculator, "Start Application 2"},
    {186, XK_semicolon, ";"},
    {187, XK_equal, "="},
    {188, XK_comma, ","},
    {189, XK_minus, "-"},
    {190, XK_period, "."},
    {191, XK_slash, "/"},
    {192, XK_grave, "`"},
    {219, XK_bracketleft, "["},
    {220, XK_backslash, "\\"},
    {221, XK_bracketright, "]"},
    {222, XK_apostrophe, "'"},
    {226, XK_less, "<"},
};

// The right-hand keys of a pair that share one virtual-key code.
constexpr KeyRow kRightHandKeys[] = {
    {13, XK_KP_Enter, "Num Enter"},
    {16, XK_Shift_R, "Right Shift"},
    {17, XK_Control_R, "Right Ctrl"},
    {18, XK_Alt_R, "Right Alt"},
};

// Other keysyms a key can carry: the keypad without Num Lock, AltGr, ...
constexpr KeyRow kOtherKeysyms[] = {
    {45, XK_KP_Insert, "Num 0"},
    {35, XK_KP_End, "Num 1"},
    {40, XK_KP_Down, "Num 2"},
    {34, XK_KP_Next, "Num 3"},
    {37, XK_KP_Left, "Num 4"},
    {39, XK_KP_Right, "Num 6"},
    {36, XK_KP_Home, "Num 7"},
    {38, XK_KP_Up, "Num 8"},
    {33, XK_KP_Prior, "Num 9"},
    {46, XK_KP_Delete, "Num Del"},
    {18, XK_ISO_Level3_Shift, "Right Alt"},
    {9, XK_ISO_Left_Tab, "Tab"},
    {18, XK_Meta_L, "Alt"},
    {18, XK_Meta_R, "Right Alt"},
    {44, XK_Sys_Req, "Prnt Scrn"},
    {3, XK_Cancel, "Break"},
    {179, XF86XK_AudioPause, "Play/Pause Media"},
};

// A run of keys whose codes and keysyms both rise by one per key, so a single offset serves the
// code, the keysym and the character in names. The length of names sets the length of the run.
struct CharacterKey {
    std::uint32_t firstCode;
    KeySym firstKeysym;
    const char* namePrefix;
    const char* names;  // one character per key
};

// Letters (the lower-case keysym is the key's own), digits and the keypad's digits.
constexpr std::array<CharacterKey, 3> kCharacterKeys = {{
    {65, XK_a, "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {48, XK_0, "", "0123456789"},
    {96, XK_KP_0, "Num ", "0123456789"},
}};

// The offset must be below CharacterCount(keys), which the caller's range test ensures. In the
// keypad run, offset 5 gives "Num " plus '5', so "Num 5".
std::string CharacterKeyName(const CharacterKey& keys, std::uint32_t offset) {
    return keys.namePrefix + std::string(1, keys.names[offset]);
}

// Used as an exclusive bound: the letters give 26, so their run covers codes 65 to 90.
std::uint32_t CharacterCount(const CharacterKey& keys) {
    return static_cast<std::uint32_t>(std::char_traits<char>::length(keys.names));
}

// The array index starts at 0 while XKB numbers its columns from 01, hence the shift by one in
// both position functions.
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

// Keys whose XKB names have no row and column number in them, so they are compared as whole names.
struct NamedPosition {
    const char* name;
    std::uint32_t code;
};

constexpr NamedPosition kUsNamedPositions[] = {{"TLDE", 192}, {"BKSL", 220}, {"LSGT", 226}};

}  // namespace

// The right-hand rows are searched only on request, because their codes also stand in kKeys with
// another keysym: 17 gives XK_Control_L, but XK_Control_R with rightSide. A code without a
// right-hand row falls through to the ordinary lookup, so the flag makes no difference there.
KeySym KeysymForVirtualKey(std::uint32_t virtualKey, bool rightSide) {
    // Higher bits are dropped: 0x141 is looked up as 0x41, the letter A.
    std::uint32_t code = virtualKey & 0xFF;
    if (rightSide) {
        for (const KeyRow& row : kRightHandKeys) {
            if (row.code == code) {
                return row.keysym;
            }
        }
    }
    // Code 67 lies 2 past the first letter code, 65, and gives XK_a + 2, which is XK_c.
    for (const CharacterKey& keys : kCharacterKeys) {
        if (code >= keys.firstCode && code < keys.firstCode + CharacterCount(keys)) {
            return keys.firstKeysym + (code - keys.firstCode);
        }
    }
    // F1 to F24 have consecutive codes and consecutive keysyms: 123 gives XK_F1 + 11, which is
    // XK_F12.
    if (code >= 112 && code <= 135) {
        return XK_F1 + (code - 112);
    }
    for (const KeyRow& row : kKeys) {
        if (row.code == code) {
            return row.keysym;
        }
    }
    return NoSymbol;
}

// VirtualKeyForKeysym maps both of these keysyms to code 18 and the name "Right Alt", so the
// replacement still reads as the same key.
KeySym SubstituteKeysym(KeySym keysym) {
    return keysym == XK_Alt_R ? XK_ISO_Level3_Shift : NoSymbol;
}

// Not an exact inverse of KeysymForVirtualKey where codes share a keysym: 161 gives XK_Shift_R,
// which comes back as 16, and 42 gives XK_Print, which comes back as 44 because that row stands
// first.
VirtualKey VirtualKeyForKeysym(KeySym keysym) {
    // The letter run holds lower-case keysyms only, so without this step XK_B would match nothing.
    if (keysym >= XK_A && keysym <= XK_Z) {
        keysym += XK_a - XK_A;  // a layout may put the capital first
    }
    for (const CharacterKey& keys : kCharacterKeys) {
        if (keysym >= keys.firstKeysym && keysym < keys.firstKeysym + CharacterCount(keys)) {
            // XK_KP_7 has offset 7 in the keypad run, which gives code 103 and the name "Num 7".
            auto offset = static_cast<std::uint32_t>(keysym - keys.firstKeysym);
            return {keys.firstCode + offset, CharacterKeyName(keys, offset)};
        }
    }
    if (keysym >= XK_F1 && keysym <= XK_F24) {
        // XK_F5 has offset 4, which gives code 116 and the name "F5".
        auto offset = static_cast<std::uint32_t>(keysym - XK_F1);
        return {112 + offset, "F" + std::to_string(1 + offset)};
    }
    // The right-hand table first: Right Shift is 16 (as the system reports it), not 161.
    for (std::span<const KeyRow> rows :
         {std::span<const KeyRow>(kRightHandKeys), std::span<const KeyRow>(kKeys),
          std::span<const KeyRow>(kOtherKeysyms)}) {
        // A keypad key without Num Lock gets the code of the matching navigation key but keeps its
        // own name: XK_KP_Home gives 36, as XK_Home does, with "Num 7".
        for (const KeyRow& row : rows) {
            if (row.keysym == keysym) {
                return {row.code, row.name};
            }
        }
    }
    return {};
}

std::string UsKeyPosition(std::uint32_t virtualKey) {
    std::uint32_t code = virtualKey & 0xFF;
    // Short rows are padded with 0, so without this test code 0 would match the padding and be
    // named "AC12".
    if (code == 0) {
        return "";
    }
    for (const KeyRowPosition& row : kUsRows) {
        for (std::size_t column = 0; column < row.codes.size(); ++column) {
            if (row.codes[column] == code) {
                // Two row letters, two digits and the terminator fill the five bytes exactly. Code
                // 222 stands at index 10 of its row and becomes "AC11".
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
    return "";
}

std::uint32_t VirtualKeyAtUsPosition(const std::string& xkbKeyName) {
    for (const NamedPosition& position : kUsNamedPositions) {
        if (xkbKeyName == position.name) {
            return position.code;
        }
    }
    // The length is tested first so that the two characters read here exist. The casts are needed
    // because isdigit is undefined for negative char values.
    if (xkbKeyName.size() != 4 || !std::isdigit(static_cast<unsigned char>(xkbKeyName[2])) ||
        !std::isdigit(static_cast<unsigned char>(xkbKeyName[3]))) {
        return 0;
    }
    // "AD03" gives index 2, where the row holds 69, the letter E. "AD00" gives -1, which is why
    // the loop also tests for a negative column.
    int column = (xkbKeyName[2] - '0') * 10 + (xkbKeyName[3] - '0') - 1;
    for (const KeyRowPosition& row : kUsRows) {
        if (xkbKeyName.starts_with(row.row) && column >= 0 &&
            column < static_cast<int>(row.codes.size())) {
            // A padded column such as "AB11" returns the stored 0, the same answer as an unknown
            // name.
            return row.codes[column];
        }
    }
    return 0;
}
