/*
 * Runs the text helpers on fixed inputs and compares exact results for trimming, number parsing,
 * case-blind comparison and byte formatting. The two number tests walk a table and print the input
 * text when a case fails.
 */
#include "core/text_rules.h"

#include <gtest/gtest.h>

TEST(TextRules, TrimRemovesOnlySpaces) {
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");
    EXPECT_EQ(TrimSpaces("    "), "");
}

TEST(TextRules, DecimalNumbers) {
    // Parsing keeps the digits before the first other character, so "+7x" gives 7 and "abc" gives
    // 0. Values outside int stop at its limits: "99999999999" gives 2147483647.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"35", 35},
                 {"35%", 35},
                 {"abc", 0},
                 {"-12", -12},
                 {"+7x", 7},
                 {"", 0},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseDecimalInt(c.text), c.value) << c.text;
}

TEST(TextRules, HexNumbers) {
    struct Case {
        const char* text;
        long long value;
    } cases[] = {{"378", 0x378}, {"0x378", 0x378},   {"0X378", 0x378}, {"ff", 255},
                 {"0XFF", 255},  {"100", 256},       {"", 0},          {"zz", 0},
                 {"-1", -1},     {"10378", 0x10378}, {"0x", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseHexNumber(c.text), c.value) << c.text;
}

TEST(TextRules, CaseInsensitiveIsAsciiOnly) {
    EXPECT_TRUE(EqualsIgnoreCase("[startup]", "[STARTUP]"));
    EXPECT_FALSE(EqualsIgnoreCase("a", "ab"));
    EXPECT_EQ(FormatHexByte(0), "0x0");
    EXPECT_EQ(FormatHexByte(31), "0x1F");
}
