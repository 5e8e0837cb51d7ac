#include "core/text_rules.h"

#include <cstdio>
#include <limits>

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads an optional sign; returns true for a minus sign.
bool ReadSign(std::string_view text, std::size_t& pos) {
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        return text[pos++] == '-';
    return false;
}

}  // namespace

std::string TrimSpaces(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

std::string ToUpperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::int32_t ParseDecimalInt(std::string_view text) {
    std::size_t pos = 0;
    bool negative = ReadSign(text, pos);
    std::int64_t magnitude = 0;
    const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > limit)
            magnitude = limit;
    }
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::int64_t ParseHexNumber(std::string_view text) {
    std::size_t pos = 0;
    bool negative = ReadSign(text, pos);
    if (pos + 1 < text.size() && text[pos] == '0' && LowerAscii(text[pos + 1]) == 'x')
        pos += 2;
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = std::numeric_limits<std::int64_t>::max();
    for (int digit; pos < text.size() && (digit = HexDigitValue(text[pos])) >= 0; ++pos) {
        magnitude = magnitude > (limit >> 4) ? limit : magnitude * 16 + digit;
        if (magnitude > limit)
            magnitude = limit;
    }
    std::int64_t value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

bool HasHexDigits(std::string_view text) {
    std::size_t pos = 0;
    ReadSign(text, pos);
    if (pos + 1 < text.size() && text[pos] == '0' && LowerAscii(text[pos + 1]) == 'x')
        pos += 2;
    return pos < text.size() && HexDigitValue(text[pos]) >= 0;
}

std::string FormatHexByte(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}
