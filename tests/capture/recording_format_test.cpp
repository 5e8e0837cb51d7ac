/*
 * Pins down the text form of a recording in both directions. ParseRecordingLine sorts a line into
 * an edge with its level and duration, a line to skip, or an invalid one; FormatRecordingLine
 * builds a line from an edge's index and its microseconds. A table of lines feeds one
 * parameterised test, and formatted lines are parsed again to show that the two functions agree.
 * The error text for an invalid line is checked as well.
 */
#include "capture/recording_format.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The default for pulse lets the space, skip and invalid cases leave it out. gtest finds PrintTo
// by the type's namespace, so the two must stay in the same one.
struct LineCase {
    std::string line;
    RecordingLine::Kind kind;
    std::uint32_t micros;
    bool pulse = false;
};

// The case as ctest lists it: the line in quotes, control characters written out.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << '"';
    for (char ch : c.line)
        *out << (ch == '\t' ? "\\t" : ch == '\r' ? "\\r" : std::string(1, ch));
    *out << '"';
}

class RecordingLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(RecordingLineTest, Parses) {
    const LineCase& c = GetParam();
    const RecordingLine parsed = ParseRecordingLine(c.line);
    EXPECT_EQ(parsed.kind, c.kind) << '"' << c.line << '"';
    // A skipped or invalid line carries no duration, so its micros and pulse are not compared.
    if (c.kind == RecordingLine::Kind::Edge) {
        EXPECT_EQ(parsed.micros, c.micros) << '"' << c.line << '"';
        EXPECT_EQ(parsed.pulse, c.pulse) << '"' << c.line << '"';
    }
}

using Kind = RecordingLine::Kind;

// 4294967295 is the largest 32-bit value and must parse; 4294967296 must be refused, not wrapped
// round to 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, RecordingLineTest,
    ::testing::Values(
        // Edges: both words alike but for the word, blanks and a CR around them.
        LineCase{"pulse 560", Kind::Edge, 560, true}, LineCase{"space 1690", Kind::Edge, 1690},
        LineCase{"space 0", Kind::Edge, 0}, LineCase{"  pulse\t9000 \r", Kind::Edge, 9000, true},
        LineCase{" space 7", Kind::Edge, 7}, LineCase{"space 4294967295", Kind::Edge, 4294967295u},
        LineCase{"pulse 0000123", Kind::Edge, 123, true},
        // No edge.
        LineCase{"", Kind::Skip, 0}, LineCase{" \t\r", Kind::Skip, 0},
        LineCase{"# a comment", Kind::Skip, 0}, LineCase{"   #indented", Kind::Skip, 0},
        LineCase{"#pulse 560", Kind::Skip, 0}, LineCase{"timeout 125000", Kind::Skip, 0},
        // Not recording lines.
        LineCase{"pulse", Kind::Invalid, 0}, LineCase{"pulse -5", Kind::Invalid, 0},
        LineCase{"pulse +5", Kind::Invalid, 0}, LineCase{"pulse 12a", Kind::Invalid, 0},
        LineCase{"pulse 4294967296", Kind::Invalid, 0},
        LineCase{"pulse 99999999999999999999", Kind::Invalid, 0},
        LineCase{"pulse 560 560", Kind::Invalid, 0}, LineCase{"pulse 560 # c", Kind::Invalid, 0},
        LineCase{"Pulse 560", Kind::Invalid, 0}, LineCase{"mark 560", Kind::Invalid, 0},
        LineCase{"timeout", Kind::Invalid, 0}, LineCase{"timeout x", Kind::Invalid, 0},
        LineCase{"560", Kind::Invalid, 0}, LineCase{"pulse560", Kind::Invalid, 0}));

// The index decides the word: even is space, odd is pulse, so a recording opens with the idle time
// before its first pulse.
TEST(RecordingFormat, FormatsSpaceFirstThenAlternates) {
    EXPECT_EQ(FormatRecordingLine(0, 100000), "space 100000");
    EXPECT_EQ(FormatRecordingLine(1, 9000), "pulse 9000");
    EXPECT_EQ(FormatRecordingLine(2, 4500), "space 4500");
    EXPECT_EQ(FormatRecordingLine(3, 0), "pulse 0");
    EXPECT_EQ(FormatRecordingLine(4, 4294967295u), "space 4294967295");
}

TEST(RecordingFormat, FormattedLinesReadBack) {
    // Index 0 gives a space line and index 1 a pulse line, so both words are read back.
    for (std::uint64_t index : {0u, 1u}) {
        for (std::uint32_t micros : {0u, 1u, 562u, 4294967295u}) {
            const RecordingLine parsed = ParseRecordingLine(FormatRecordingLine(index, micros));
            EXPECT_EQ(parsed.kind, RecordingLine::Kind::Edge);
            EXPECT_EQ(parsed.micros, micros);
        }
    }
}

TEST(RecordingFormat, ErrorNamesTheLineNumberAndTheLine) {
    EXPECT_EQ(RecordingLineError(7, "mark 560\r"),
              "Recording line 7 is not a pulse, space or timeout line: mark 560");
    // The quoted line is cut after 60 characters and marked with dots, which keeps the message
    // short for a line of 1000.
    const std::string message = RecordingLineError(3, std::string(1000, 'x'));
    EXPECT_EQ(message, "Recording line 3 is not a pulse, space or timeout line: " +
                           std::string(60, 'x') + "...");
}

}  // namespace
