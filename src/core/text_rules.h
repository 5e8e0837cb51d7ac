#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text rules shared by the file readers and the pages.

// Removes leading and trailing space characters (character 32 only).
std::string TrimSpaces(std::string_view text);

// ASCII-only comparison without regard to case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Upper-cases ASCII letters.
std::string ToUpperAscii(std::string_view text);

// A decimal integer from the start of the text: optional sign, digits up to the first other
// character; no digits give 0. Values outside 32 bits saturate.
std::int32_t ParseDecimalInt(std::string_view text);

// A hexadecimal number from the start of the text: optional sign, optional 0x or 0X, hex digits
// of either case up to the first other character; no digits give 0. Saturates at 64 bits.
std::int64_t ParseHexNumber(std::string_view text);

// Whether ParseHexNumber finds at least one hexadecimal digit (after the sign and the prefix).
bool HasHexDigits(std::string_view text);

// The value printed as "0x%X".
std::string FormatHexByte(unsigned value);
