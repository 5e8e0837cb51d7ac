#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Recordings: one "pulse N" or "space N" line per edge of the receiver line, N being the
// microseconds since the previous edge (for the first line, the silence before the first edge).
// A pulse is no silence, though: when the first edge line is "pulse N", as LIRC's tools write
// them, there is an edge before it, so N is a duration like any other. Beyond that the words are
// not interpreted: a serial line does not know which state is which. "timeout N" lines (silence
// reported without an edge), blank lines and "#" comments carry no edge.

struct RecordingLine {
    enum class Kind { Edge, Skip, Invalid };
    Kind kind = Kind::Skip;
    std::uint32_t micros = 0;  // Edge: the time since the previous edge
    bool pulse = false;        // Edge: the line's word is "pulse"
};

// Parses one line, its line end already removed (a trailing CR is white space here).
RecordingLine ParseRecordingLine(std::string_view line);

// The line (without line end) for the edge with the given index: "space N" for the first edge,
// then alternating with "pulse N".
std::string FormatRecordingLine(std::uint64_t edgeIndex, std::uint32_t micros);

// The message for an invalid line; lineNumber counts every line from 1.
std::string RecordingLineError(std::uint64_t lineNumber, std::string_view line);
