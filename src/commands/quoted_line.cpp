#include "commands/quoted_line.h"

#include <cstdio>

std::string QuoteText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
                    out += hex;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

char LineCursor::Escaped() {
    if (rest_.empty())
        throw LineFault{"the quoted text has no closing quote"};
    const char c = rest_.front();
    rest_.remove_prefix(1);
    switch (c) {
        case '"':
        case '\\':
            return c;
        case 't':
            return '\t';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 'x': {
            const int high = rest_.size() >= 2 ? HexDigit(rest_[0]) : -1;
            const int low = rest_.size() >= 2 ? HexDigit(rest_[1]) : -1;
            if (high < 0 || low < 0)
                throw LineFault{"\\x needs two hex digits"};
            rest_.remove_prefix(2);
            return static_cast<char>(high * 16 + low);
        }
        default:
            throw LineFault{"unknown escape \\" + std::string(1, c)};
    }
}

std::string LineCursor::QuotedText() {
    if (!Next('"'))
        throw LineFault{"expected a quoted name"};
    std::string text;
    for (;;) {
        if (rest_.empty())
            throw LineFault{"the quoted text has no closing quote"};
        const char c = rest_.front();
        rest_.remove_prefix(1);
        if (c == '"')
            return text;
        text += c == '\\' ? Escaped() : c;
    }
}
