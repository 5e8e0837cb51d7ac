#include "cli/terminal_text.h"

#include <algorithm>
#include <cstdio>

namespace {

bool g_flushEachLine = true;

void AppendHex(std::string& escaped, unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    escaped += hex;
}

// The length of the well-formed UTF-8 sequence at the start of text; 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view text) {
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                                                       : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0;
    const unsigned char second = static_cast<unsigned char>(text[1]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;  // overlong, surrogate or beyond U+10FFFF
    return length;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    while (!text.empty()) {
        const unsigned char byte = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        if (byte >= 0x80) {
            length = std::max<std::size_t>(Utf8SequenceLength(text), 1);
            // C1 controls: U+0080..U+009F in UTF-8, and the bytes 0x80..0x9F on their own.
            const bool c1 = length == 2 ? byte == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0
                                        : length == 1 && byte < 0xA0;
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
        text.remove_prefix(length);
    }
    return escaped;
}

void PrintProblem(const std::string& text) {
    std::fprintf(stderr, "zorvane-cli: %s\n", text.c_str());
    std::fflush(stderr);
}

void FlushEachLine(bool on) {
    g_flushEachLine = on;
}

void FinishOutputLine() {
    if (g_flushEachLine)
        std::fflush(stdout);
}
