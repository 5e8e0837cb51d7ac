#include "commands/key_combination.h"

#include <gtest/gtest.h>

#include "commands/key_names.h"
#include "core/text_rules.h"

namespace {

using Codes = std::array<std::uint32_t, kKeyCodeCount>;

// Every name and alias of the list, each with its key.
std::vector<std::pair<std::string, const KeyNameEntry*>> EveryName() {
    std::vector<std::pair<std::string, const KeyNameEntry*>> names;
    for (const KeyNameEntry& key : KeyNames()) {
        names.emplace_back(key.name, &key);
        for (const std::string& alias : key.aliases)
            names.emplace_back(alias, &key);
    }
    return names;
}

bool Listed(const std::string& text) {
    for (const auto& [name, key] : EveryName())
        if (EqualsIgnoreCase(name, text))
            return true;
    return false;
}

}  // namespace

// What is written is the editor's names, whatever was typed; the codes are what the file keeps.
TEST(KeyCombination, NamesAndAliasesAsTheEditorWritesThem) {
    const struct {
        const char* text;
        const char* shown;
        Codes codes;
    } cases[] = {
        {"Ctrl + Shift + S", "Ctrl + Shift + S", {17, 16, 83, 0, 0}},
        {"ctrl+s", "Ctrl + S", {17, 83, 0, 0, 0}},
        {" right shift +  page up ", "Right Shift + Page Up", {16, 33, 0, 0, 0}},
        {"Num 7", "Num 7", {103, 0, 0, 0, 0}},
        {"Escape", "Esc", {27, 0, 0, 0, 0}},
        {"RETURN", "Enter", {13, 0, 0, 0, 0}},
        {"Numpad Enter", "Num Enter", {13, 0, 0, 0, 0}},
        {"pgup + PgDn", "Page Up + Page Down", {33, 34, 0, 0, 0}},
        {"Win + E", "Left Windows + E", {91, 69, 0, 0, 0}},
        {"super+meta", "Left Windows + Left Windows", {91, 91, 0, 0, 0}},
        {"Print", "Prnt Scrn", {44, 0, 0, 0, 0}},
        {"Alt + Print Screen", "Alt + Prnt Scrn", {18, 44, 0, 0, 0}},
        {"Prnt Scrn", "Prnt Scrn", {44, 0, 0, 0, 0}},  // the code the print key itself reports
        {"Play/Pause", "Play/Pause Media", {179, 0, 0, 0, 0}},
        {"play/pause media", "Play/Pause Media", {179, 0, 0, 0, 0}},
        {"Mute", "Volume Mute", {173, 0, 0, 0, 0}},
        {"Control + Alt + Del", "Ctrl + Alt + Delete", {17, 18, 46, 0, 0}},
        {"Shift + Ins", "Shift + Insert", {16, 45, 0, 0, 0}},
        {"AltGr + E", "Right Alt + E", {18, 69, 0, 0, 0}},
        {"Num 5", "Num 5", {101, 0, 0, 0, 0}},  // with Num Lock, as Num 7 is
        // The keys whose names hold a plus sign, where the plus sign also separates.
        {"Ctrl + +", "Ctrl + =", {17, 187, 0, 0, 0}},
        {"ctrl++", "Ctrl + =", {17, 187, 0, 0, 0}},
        {"Num +", "Num +", {107, 0, 0, 0, 0}},
        {"ctrl+num +", "Ctrl + Num +", {17, 107, 0, 0, 0}},
        {"Num ++Num -", "Num + + Num -", {107, 109, 0, 0, 0}},
        {"+", "=", {187, 0, 0, 0, 0}},
        // More than five keys: all are shown, five are stored.
        {"Ctrl + Alt + Shift + F5 + A + S",
         "Ctrl + Alt + Shift + F5 + A + S",
         {17, 18, 16, 116, 65}},
    };
    for (const auto& c : cases) {
        std::optional<KeyCombination> keys = ParseKeyCombination(c.text);
        ASSERT_TRUE(keys) << c.text;
        EXPECT_EQ(keys->text, c.shown);
        EXPECT_EQ(keys->codes, c.codes) << c.text;
    }
}

TEST(KeyCombination, UnknownNamesAreNamed) {
    const struct {
        const char* text;
        const char* unknown;
    } cases[] = {
        {"Ctrl + Foo", "Foo"},
        {"", ""},
        {"  ", ""},
        {"Ctrl+", ""},
        {"Ctrl + + +", ""},
        {"+ Ctrl", ""},
        {"Contrl + S", "Contrl"},
        {"Ctrl S", "Ctrl S"},
        {"Page  Up", "Page  Up"},  // the spaces inside a name are part of it
        {"Escape + Escap", "Escap"},
    };
    for (const auto& c : cases) {
        std::string unknown = "-";
        EXPECT_FALSE(ParseKeyCombination(c.text, &unknown)) << c.text;
        EXPECT_EQ(unknown, c.unknown) << c.text;
    }
}

TEST(KeyNames, EveryNameAndAliasReadsAsItsKeyAndNothingElse) {
    const auto names = EveryName();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& [name, key] = names[i];
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(EqualsIgnoreCase(names[j].first, name)) << name << " twice";
        for (const std::string& text : {name, ToUpperAscii(name), "  " + name + " "}) {
            std::optional<KeyCombination> keys = ParseKeyCombination(text);
            ASSERT_TRUE(keys) << text;
            EXPECT_EQ(keys->text, key->name) << text;
            EXPECT_EQ(keys->codes, (Codes{key->virtualKey, 0, 0, 0, 0})) << text;
        }
    }
}

// Texts near the names (one character less or more, a word of a name) read as one key only
// when they are listed themselves.
TEST(KeyNames, NoSingleKeyIsReadThatTheListLacks) {
    std::vector<std::string> nearNames;
    for (const auto& [name, key] : EveryName()) {
        nearNames.push_back(name + "x");
        nearNames.push_back("x" + name);
        for (std::size_t at = 0; at < name.size(); ++at)
            nearNames.push_back(name.substr(0, at) + name.substr(at + 1));
        nearNames.push_back(name.substr(0, name.find(' ')));
    }
    for (const std::string& text : nearNames) {
        if (text.find('+') != std::string::npos || TrimSpaces(text).empty())
            continue;  // more than one key, or none
        EXPECT_EQ(ParseKeyCombination(text).has_value(), Listed(TrimSpaces(text))) << text;
    }
}

// The names the editor writes for the codes it records are the list's names, and each reads back
// as a code of the same name.
TEST(KeyNames, EveryCodeNamedReadsBackUnderItsName) {
    for (std::uint32_t code = 0; code < 256; ++code) {
        for (bool rightSide : {false, true}) {
            const std::string name = KeyName(code, rightSide);
            if (name.empty())
                continue;
            std::optional<KeyCombination> keys = ParseKeyCombination(name);
            ASSERT_TRUE(keys) << code << " " << name;
            EXPECT_EQ(keys->text, name);
        }
    }
    for (const KeyNameEntry& key : KeyNames())
        EXPECT_EQ(KeyName(key.virtualKey, key.rightSide), key.name);
}

TEST(KeyNames, CodesThatShareAKeysName) {
    const struct {
        std::uint32_t code;
        bool rightSide;
        const char* name;
    } cases[] = {
        {12, false, "Num 5"},
        {101, false, "Num 5"},
        {42, false, "Prnt Scrn"},
        {44, false, "Prnt Scrn"},
        {160, false, "Shift"},
        {160, true, "Shift"},
        {161, false, "Right Shift"},
        {163, false, "Right Ctrl"},
        {165, false, "Right Alt"},
        {13, true, "Num Enter"},
        {65, true, "A"},
        {0x141, false, "A"},
        {0, false, ""},
        {7, false, ""},
        {255, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyName(c.code, c.rightSide), c.name) << c.code;
}

TEST(KeyNames, ClosestNamesForATypingError) {
    const struct {
        const char* typed;
        std::vector<std::string> closest;
    } cases[] = {
        {"Escap", {"Esc", "Escape"}},
        {"ESCAPEE", {"Escape"}},
        {"Page Upp", {"Page Up", "PageUp"}},
        {"Contrl", {"Ctrl", "Control"}},
        {"Volume Mutte", {"Volume Mute"}},  // not Volume Up, four typing errors away
        {"Xyzzy", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClosestKeyNames(c.typed, 3), c.closest) << c.typed;
    // A short name is near many: the nearest three, in the order of the list.
    EXPECT_EQ(ClosestKeyNames("F25", 3), (std::vector<std::string>{"F2", "F5", "F15"}));
}
