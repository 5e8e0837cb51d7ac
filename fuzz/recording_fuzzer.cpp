// Plays any bytes as a recording through RecordingSource, fast, from a memory file. Checks the
// edges against the lines read one by one with ParseRecordingLine, and that the edges of a
// recording that played to its end, written with FormatRecordingLine, play back to the same edges,
// and written without the first line (pulse first, as LIRC's tools write) to the same edges but
// for the first, which becomes the edge at 0 before the first pulse line.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/edge_source.h"
#include "capture/recording_format.h"
#include "fuzz_support.h"
#include "platform/linux/receivers/recording_input.h"

namespace {

// RecordingSource takes no longer line.
constexpr std::size_t kMaxLineLength = 4096;

// The initial values describe a recording without edges that played to its end. Comparing whole
// objects also covers the edges delivered before a failure and the line it happened on.
struct Playback {
    std::vector<std::uint32_t> edges;
    Edge::Kind end = Edge::Kind::End;
    // The number of the line that failed; 0 when none did.
    std::uint64_t failedLine = 0;
    bool operator==(const Playback&) const = default;
};

// Gives the source a real descriptor without touching the disk; the returned UniqueFd owns it, and
// Play passes it on to the source.
UniqueFd MemoryFile(std::string_view bytes) {
    UniqueFd file(memfd_create("recording", MFD_CLOEXEC));
    Require(file.Valid(), "a memory file can be created");
    // write may take fewer bytes than offered, so each pass drops only what was taken. Empty input
    // skips the loop and leaves an empty file.
    while (!bytes.empty()) {
        const ssize_t written = write(file.Get(), bytes.data(), bytes.size());
        Require(written > 0, "the memory file takes the input");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // Writing leaves the file offset behind the last byte; a reader starting there would find no
    // lines.
    Require(lseek(file.Get(), 0, SEEK_SET) == 0, "the memory file rewinds");
    return file;
}

// The line number a failure message names.
std::uint64_t FailedLine(const std::string& message) {
    constexpr std::string_view kPrefix = "Recording line ";
    Require(message.starts_with(kPrefix), "a failure message names the line");
    // stoull stops at the first character that is not a digit, so text after the number does no
    // harm; a message without a number throws, which also ends the run.
    return std::stoull(message.substr(kPrefix.size()));
}

// Collects edges until the first result that is not a change. Start comes before the first wait,
// as EdgeSource requires.
Playback Play(std::string_view bytes) {
    auto source =
        RecordingFromDescriptor(MemoryFile(bytes), "fuzz input", RecordingSource::Playback::Fast);
    Require(source != nullptr, "the source can be created");
    Require(source->Start(), "the source starts");
    Playback playback;
    for (;;) {
        const Edge edge = source->WaitForEdge();
        if (edge.kind != Edge::Kind::Change) {
            playback.end = edge.kind;
            break;
        }
        // Checked before the dereference below; a recording measures its own time, so an edge
        // without one would be an error of the source.
        Require(edge.elapsed.has_value() && !edge.afterGap, "an edge carries its time");
        playback.edges.push_back(*edge.elapsed);
        // An edge takes a line of at least one byte, so the input size is a generous bound. It
        // also stops a source that would deliver edges forever.
        Require(playback.edges.size() <= bytes.size(), "no more edges than lines");
    }
    Require(playback.end == Edge::Kind::End || playback.end == Edge::Kind::Failed,
            "playback ends or fails");
    // One more wait after the end must give the same kind again, neither another edge nor a
    // different ending.
    Require(source->WaitForEdge().kind == playback.end, "the end is final");
    if (playback.end == Edge::Kind::Failed)
        playback.failedLine = FailedLine(source->FailureMessage());
    return playback;
}

// The same playback from the lines, each read on its own.
Playback PlayLines(std::string_view bytes) {
    Playback playback;
    std::uint64_t lineNumber = 0;
    bool edgeLineRead = false;
    while (!bytes.empty()) {
        const std::size_t lineEnd = bytes.find('\n');
        const std::string_view line = bytes.substr(0, lineEnd);
        bytes.remove_prefix(lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1);
        ++lineNumber;
        const RecordingLine parsed = ParseRecordingLine(line);
        if (parsed.kind == RecordingLine::Kind::Invalid || line.size() > kMaxLineLength) {
            playback.end = Edge::Kind::Failed;
            playback.failedLine = lineNumber;
            return playback;
        }
        if (parsed.kind == RecordingLine::Kind::Edge) {
            if (parsed.pulse && !edgeLineRead)
                playback.edges.push_back(0);
            edgeLineRead = true;
            const RecordingLine formatted =
                ParseRecordingLine(FormatRecordingLine(lineNumber, parsed.micros));
            Require(
                formatted.kind == RecordingLine::Kind::Edge && formatted.micros == parsed.micros,
                "a formatted line reads back");
            playback.edges.push_back(parsed.micros);
        }
    }
    return playback;
}

// The lines of the edges from the one numbered `first` on.
std::string RecordingText(const std::vector<std::uint32_t>& edges, std::size_t first = 0) {
    std::string text;
    for (std::size_t i = first; i < edges.size(); ++i) {
        text += FormatRecordingLine(i, edges[i]);
        text += '\n';
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = AsText(data, size);
    const Playback played = Play(bytes);
    Require(played == PlayLines(bytes), "the source plays what the lines say");
    if (played.end != Edge::Kind::End)
        return 0;

    const Playback again = Play(RecordingText(played.edges));
    Require(again == played, "the written recording plays back to the same edges");
    if (played.edges.size() < 2)
        return 0;

    Playback pulseFirst = played;
    pulseFirst.edges.front() = 0;
    Require(Play(RecordingText(played.edges, 1)) == pulseFirst,
            "a recording starting with a pulse line plays an edge at 0 before it");
    return 0;
}
