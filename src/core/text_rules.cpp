#include "core/text_rules.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte characters pass
// unchanged.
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

void AppendHex(std::string& escaped, unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    escaped += hex;
}

// The length of the well-formed UTF-8 sequence at the start of text; 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text) {
    // The text must not be empty: the first byte is read unchecked.
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    // Continuation bytes 0x80..0xBF, the leads 0xC0 and 0xC1 (overlong forms only) and those above
    // 0xF4 get 0.
    std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                                                       : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0;
    // These cases show only in the second byte: E0 9F BF would decode to U+07FF, which fits in two
    // bytes, and ED A0 80 to the surrogate U+D800.
    const unsigned char second = static_cast<unsigned char>(text[1]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;  // overlong, surrogate or beyond U+10FFFF
    return length;
}

}  // namespace

std::string TrimSpaces(std::string_view text) {
    // Only the space character is trimmed; tabs and line ends stay. Text of spaces alone must
    // return early, since substr throws for a start of npos.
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

// Reads a sign and the digits after it, and ignores the rest: "12ab" gives 12, while "" and " 5"
// give 0.
std::int32_t ParseDecimalInt(std::string_view text) {
    std::size_t pos = 0;
    bool negative = ReadSign(text, pos);
    std::int64_t magnitude = 0;
    // One more than the largest int32, so that "-2147483648" comes out exact; the positive case is
    // cut to 2147483647 below. Clamping at each digit keeps the 64-bit product from overflowing
    // however long the text is.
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

// The sign comes before the optional 0x: "-0x1F" gives -31. Text without digits gives 0, which
// HasHexDigits tells apart from a real zero.
std::int64_t ParseHexNumber(std::string_view text) {
    std::size_t pos = 0;
    bool negative = ReadSign(text, pos);
    if (pos + 1 < text.size() && text[pos] == '0' && LowerAscii(text[pos + 1]) == 'x')
        pos += 2;
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = std::numeric_limits<std::int64_t>::max();
    for (int digit; pos < text.size() && (digit = HexDigitValue(text[pos])) >= 0; ++pos) {
        // Tested before multiplying, so nothing wraps: limit >> 4 times 16 plus 15 is exactly
        // limit. Once clamped, the value stays at limit through further digits.
        magnitude = magnitude > (limit >> 4) ? limit : magnitude * 16 + digit;
        if (magnitude > limit)
            magnitude = limit;
    }
    std::int64_t value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

// Skips the sign and prefix just as ParseHexNumber does, and the two must stay in step: "0" is
// true, "0x" and "-" are false.
bool HasHexDigits(std::string_view text) {
    std::size_t pos = 0;
    ReadSign(text, pos);
    if (pos + 1 < text.size() && text[pos] == '0' && LowerAscii(text[pos + 1]) == 'x')
        pos += 2;
    return pos < text.size() && HexDigitValue(text[pos]) >= 0;
}

// Neither pads nor masks: 10 gives "0xA" and 888 gives "0x378".
std::string FormatHexByte(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

namespace {

// Windows-1252 for the bytes 0x80..0x9F (0: the byte stands for nothing); from 0xA0 on the
// bytes are the code points of the same value.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Returns 0 for the table's gaps, and for a zero byte as well.
char32_t Cp1252CodePoint(unsigned char byte) {
    return byte < 0x80 ? byte : byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

// Three bytes are the longest form written, enough for the table's values and U+FFFD, which all
// lie below U+10000. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& text, char32_t codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | codePoint >> 6);
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | codePoint >> 12);
        text += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

// Empty and pure ASCII text pass. A single-byte 0xE9 followed by a plain letter fails, as it
// announces two continuation bytes.
bool IsUtf8(std::string_view text) {
    while (!text.empty()) {
        std::size_t length =
            static_cast<unsigned char>(text[0]) < 0x80 ? 1 : Utf8SequenceLength(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string FileTextAsUtf8(std::string_view text) {
    if (IsUtf8(text))
        return std::string(text);
    std::string converted;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        const char32_t codePoint = Cp1252CodePoint(byte);
        // 0 is also what a byte that stands for nothing gives; the byte 0 stays NUL.
        AppendUtf8(converted, codePoint == 0 && byte != 0 ? U'\uFFFD' : codePoint);
    }
    return converted;
}

std::optional<std::string> NameForFiles(std::string_view typed,
                                        const std::vector<std::string>& existing) {
    // Compares in UTF-8 but returns the stored bytes, so a name already in the files keeps its
    // encoding there.
    for (const std::string& name : existing)
        if (FileTextAsUtf8(name) == typed)
            return name;
    if (!IsUtf8(typed))
        return std::string(typed);  // single-byte text already, as the files hold it
    std::string encoded;
    while (!typed.empty()) {
        const unsigned char lead = static_cast<unsigned char>(typed[0]);
        const std::size_t length = lead < 0x80 ? 1 : Utf8SequenceLength(typed);
        // The mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        char32_t codePoint = lead < 0x80 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t i = 1; i < length; ++i)
            codePoint = codePoint << 6 | (static_cast<unsigned char>(typed[i]) & 0x3F);
        typed.remove_prefix(length);
        if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
            encoded += static_cast<char>(codePoint);
            continue;
        }
        // The position in the table gives the byte: U+2019 at index 18 becomes 0x92. A character
        // without a place there, such as U+0081, makes the whole name unusable, so nothing is
        // replaced silently.
        const char32_t* found =
            std::find(std::begin(kCp1252High), std::end(kCp1252High), codePoint);
        if (codePoint == 0 || found == std::end(kCp1252High))
            return std::nullopt;
        encoded += static_cast<char>(0x80 + (found - std::begin(kCp1252High)));
    }
    return encoded;
}

// The result is for showing, not for reading back: a backslash already in the text is copied as it
// is.
std::string EscapeControls(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Text that is no UTF-8 is Windows-1252, as files written on Windows hold it.
    const bool windowsText = !IsUtf8(text);
    while (!text.empty()) {
        const unsigned char byte = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        // Here each high byte is one character: 0x80 is written as the UTF-8 for U+20AC, while
        // 0x81, a gap in the table, becomes \x81.
        if (byte >= 0x80 && windowsText) {
            if (const char32_t codePoint = Cp1252CodePoint(byte))
                AppendUtf8(escaped, codePoint);
            else
                AppendHex(escaped, byte);  // stands for nothing: never a raw C1 byte
        } else if (byte >= 0x80) {
            length = std::max<std::size_t>(Utf8SequenceLength(text), 1);
            // C1 controls: U+0080..U+009F in UTF-8, and the bytes 0x80..0x9F on their own.
            const bool c1 = length == 2 ? byte == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0
                                        : length == 1 && byte < 0xA0;
            // U+0085 arrives as C2 85 and is written \xC2\x85, whereas C3 A9 is copied whole.
            if (c1)
                for (std::size_t i = 0; i < length; ++i)
                    AppendHex(escaped, static_cast<unsigned char>(text[i]));
            else
                escaped.append(text.substr(0, length));
        } else if (byte >= 0x20 && byte != 0x7F) {
            escaped += text[0];
        } else if (byte == '\n') {
            escaped += "\\n";
        } else if (byte == '\r') {
            escaped += "\\r";
        } else if (byte == '\t') {
            escaped += "\\t";
        } else {
            AppendHex(escaped, byte);
        }
        // The length is at least 1 on every path, so the loop ends.
        text.remove_prefix(length);
    }
    return escaped;
}

std::string EscapeControlsKeepingLines(std::string_view text) {
    std::string shown;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
        shown += EscapeControls(text.substr(0, end)) + "\n";
        text.remove_prefix(end + 1);
    }
    return shown + EscapeControls(text);
}
