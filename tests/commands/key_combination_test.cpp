/*
 * Checks how typed key combinations become a display text and five stored codes.
 * ParseKeyCombination looks names up in a table passed in by the caller, here kNames.
 */
#include "commands/key_combination.h"

#include <gtest/gtest.h>

namespace {

// Two names share code 16, so the shown name must come from the text rather than from the code.
// "+" is both a key and the separator.
const KeyNameTable kNames = {
    {"Shift", 16},   {"Right Shift", 16}, {"Ctrl", 17}, {"Alt", 18},    {"S", 83},
    {"Page Up", 33}, {"+", 187},          {"F5", 116},  {"Num 7", 103}, {"A", 65}};

using Codes = std::array<std::uint32_t, kKeyCodeCount>;

}  // namespace

TEST(KeyCombination, NamesAsTheEditorJoinsThem) {
    // Case and spacing are corrected to the table's spelling, and unused codes are 0.
    const struct {
        const char* text;
        const char* shown;
        Codes codes;
    } cases[] = {
        {"Ctrl + Shift + S", "Ctrl + Shift + S", {17, 16, 83, 0, 0}},
        {"ctrl+s", "Ctrl + S", {17, 83, 0, 0, 0}},
        {" right shift +  page up ", "Right Shift + Page Up", {16, 33, 0, 0, 0}},
        {"Ctrl + +", "Ctrl + +", {17, 187, 0, 0, 0}},
        {"Num 7", "Num 7", {103, 0, 0, 0, 0}},
        // More than five keys: all are shown, five are stored.
        {"Ctrl + Alt + Shift + F5 + A + S",
         "Ctrl + Alt + Shift + F5 + A + S",
         {17, 18, 16, 116, 65}},
    };
    for (const auto& c : cases) {
        std::optional<KeyCombination> keys = ParseKeyCombination(c.text, kNames);
        ASSERT_TRUE(keys) << c.text;
        EXPECT_EQ(keys->text, c.shown);
        EXPECT_EQ(keys->codes, c.codes) << c.text;
    }
}

TEST(KeyCombination, UnknownNamesAreNamed) {
    const struct {
        const char* text;
        const char* unknown;
    } cases[] = {{"Ctrl + Foo", "Foo"}, {"", ""}, {"Ctrl++", ""}, {"Control + S", "Control"}};
    for (const auto& c : cases) {
        // Starts as "-" so that an expected empty name proves the parser wrote it. "Ctrl++" fails
        // here, while "Ctrl + +" above is accepted.
        std::string unknown = "-";
        EXPECT_FALSE(ParseKeyCombination(c.text, kNames, &unknown)) << c.text;
        EXPECT_EQ(unknown, c.unknown) << c.text;
    }
}
