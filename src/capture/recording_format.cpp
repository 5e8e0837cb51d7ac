#include "capture/recording_format.h"

#include <limits>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Takes the next word of line, skipping blanks before it.
std::string_view NextWord(std::string_view& line) {
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) {
        ++end;
    }
    const std::string_view word = line.substr(start, end - start);
    line.remove_prefix(end);
    return word;
}

// Decimal digits only, up to 4294967295.
bool ParseMicros(std::string_view digits, std::uint32_t& value) {
    if (digits.empty()) {
        return false;
    }
    std::uint64_t result = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        // The limit is checked after each digit, so result is at most 4294967295 before the
        // multiplication and the 64-bit sum cannot overflow.
        result = result * 10 + static_cast<std::uint64_t>(c - '0');
        if (result > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
    }
    value = static_cast<std::uint32_t>(result);
    return true;
}

}  // namespace

RecordingLine ParseRecordingLine(std::string_view line) {
    // The lines this program writes, "pulse N" and "space N", take the short way.
    std::uint32_t micros = 0;
    if (line.size() > 6 && (line.starts_with("pulse ") || line.starts_with("space ")) &&
        ParseMicros(line.substr(6), micros))
        return {RecordingLine::Kind::Edge, micros, line.front() == 'p'};
    const std::string_view word = NextWord(line);
    if (word.empty() || word.front() == '#') {
        return {RecordingLine::Kind::Skip};
    }
    const std::string_view number = NextWord(line);
    const bool wellFormed = (word == "pulse" || word == "space" || word == "timeout") &&
                            ParseMicros(number, micros) && NextWord(line).empty();
    if (!wellFormed) {
        return {RecordingLine::Kind::Invalid};
    }
    if (word == "timeout") {
        return {RecordingLine::Kind::Skip};
    }
    return {RecordingLine::Kind::Edge, micros, word == "pulse"};
}

std::string FormatRecordingLine(std::uint64_t edgeIndex, std::uint32_t micros) {
    // Index 0 gives "space N", index 1 "pulse N".
    return (edgeIndex % 2 == 0 ? "space " : "pulse ") + std::to_string(micros);
}

std::string RecordingLineError(std::uint64_t lineNumber, std::string_view line) {
    // Long lines (a binary file given by mistake) are cut short.
    constexpr std::size_t kShown = 60;
    while (!line.empty() && IsBlank(line.back())) {
        line.remove_suffix(1);
    }
    std::string shown(line.substr(0, kShown));
    if (line.size() > kShown) {
        shown += "...";
    }
    return "Recording line " + std::to_string(lineNumber) +
           " is not a pulse, space or timeout line: " + shown;
}
