#include "cli/terminal_text.h"

#include <cstdio>

namespace {
bool g_flushEachLine = true;
}

std::string EscapeControls(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            escaped += hex;
        }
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
