/*
 * Plays a recording from a file, a FIFO or standard input as a series of edges. WaitForEdge pulls
 * lines through NextLine, which calls ReadMore when its buffer holds no complete line, then parses
 * each line and, in real time, sleeps until the edge is due. Between these methods
 * Edge::Kind::Change means "carry on", and the other kinds end the wait. A release is noticed
 * before each line and during both kinds of waiting.
 */
#include "platform/linux/receivers/recording_source.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "capture/recording_format.h"
#include "capture/edge_source.h"

namespace {

// A longer line is no recording line; reading stops there instead of growing without bound.
constexpr std::size_t kMaxLineLength = 4096;

}  // namespace

std::unique_ptr<RecordingSource> RecordingSource::Open(const std::string& path, Playback playback,
                                                       ClockHook hook) {
    // Non-blocking, so that opening a FIFO does not wait for its writer: reading waits instead,
    // and a release ends that wait. Standard input is shared and keeps its own flags.
    UniqueFd input(path == "-" ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                               : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!input.Valid()) {
        return nullptr;
    }
    return FromDescriptor(std::move(input), path, playback, std::move(hook));
}

std::unique_ptr<RecordingSource> RecordingSource::FromDescriptor(UniqueFd input, std::string name,
                                                                 Playback playback,
                                                                 ClockHook hook) {
    // The constructor is private, so make_unique cannot reach it.
    auto source = std::unique_ptr<RecordingSource>(
        new RecordingSource(std::move(input), std::move(name), playback, std::move(hook)));
    return source->release_.Valid() ? std::move(source) : nullptr;
}

// failure_ is built from name_, not from the moved-from parameter, which works because name_ is
// declared before failure_ in the class.
RecordingSource::RecordingSource(UniqueFd input, std::string name, Playback playback,
                                 ClockHook hook)
    : input_(std::move(input)),
      name_(std::move(name)),
      playback_(playback),
      hook_(std::move(hook)),
      failure_("Unable to read recording " + name_) {}

bool RecordingSource::Start() {
    start_ = std::chrono::steady_clock::now();
    started_ = true;
    return true;
}

// Loops only over lines to skip; each other outcome returns. Once finished_ holds End or Failed,
// later calls return that same kind without touching the input.
Edge RecordingSource::WaitForEdge() {
    if (!started_) {
        Start();
    }
    while (finished_ == Edge::Kind::Change) {
        if (release_.Requested()) {
            return EdgeOfKind(Edge::Kind::Released);
        }
        std::string_view line;
        const Edge::Kind next = NextLine(line);
        if (next != Edge::Kind::Change) {
            return Finish(next);
        }
        const RecordingLine parsed = ParseRecordingLine(line);
        // The length is tested here as well because one read can bring in a line over the limit
        // together with its line end, which NextLine passes on like any other.
        if (parsed.kind == RecordingLine::Kind::Invalid || line.size() > kMaxLineLength) {
            failure_ = RecordingLineError(lineNumber_, line);
            return Finish(Edge::Kind::Failed);
        }
        if (parsed.kind == RecordingLine::Kind::Skip) {
            continue;
        }
        // Skipped lines add no time, and stalled_ survives them until the next edge is delivered.
        recordingTime_ += parsed.micros;
        if (playback_ == Playback::RealTime) {
            const auto now = std::chrono::steady_clock::now();
            auto due = start_ + std::chrono::microseconds(recordingTime_);
            // Moves the start so that this edge is due now. With 5000 us of recording time, due at
            // 5 ms but read at 12 ms after a stall, the start moves by 7 ms, and an edge 600 us
            // later is due at 12.6 ms. When the input had not stalled, the lateness came from
            // elsewhere: the start stays and the following edges catch up.
            if (stalled_ && due < now) {
                start_ = now - std::chrono::microseconds(recordingTime_);
                due = now;
            }
            if (!SleepUntil(due)) {
                return EdgeOfKind(Edge::Kind::Released);
            }
        }
        // Cleared for each delivered edge, in fast playback too, so that a stall affects only the
        // edge that waited for it.
        stalled_ = false;
        if (hook_) {
            hook_(recordingTime_);
        }
        return MeasuredChange(parsed.micros);
    }
    return EdgeOfKind(finished_);
}

// A release is not stored in finished_; the release event itself stays set and answers the next
// call.
Edge RecordingSource::Finish(Edge::Kind kind) {
    if (kind != Edge::Kind::Released) {
        finished_ = kind;
    }
    return EdgeOfKind(kind);
}

// With "a\nbc" buffered, the first call yields "a" and sets taken_ to 2; the next finds no line
// end, cuts the buffer down to "bc" and reads more. Erasing and appending invalidate the view
// handed out before, so a line must be used up before the next call.
Edge::Kind RecordingSource::NextLine(std::string_view& line) {
    for (;;) {
        const std::size_t lineEnd = pending_.find('\n', taken_);
        if (lineEnd != std::string::npos) {
            line = std::string_view(pending_).substr(taken_, lineEnd - taken_);
            taken_ = lineEnd + 1;
            ++lineNumber_;
            return Edge::Kind::Change;
        }
        // What was taken is dropped only when more must be read, not once per line.
        pending_.erase(0, taken_);
        taken_ = 0;
        if (endOfInput_ || pending_.size() > kMaxLineLength) {
            // Input that ends with a line end leaves nothing here, so no empty last line is made
            // up.
            if (pending_.empty()) {
                return Edge::Kind::End;
            }
            line = pending_;  // the last line, without a line end, or one far too long
            taken_ = pending_.size();
            ++lineNumber_;
            return Edge::Kind::Change;
        }
        const Edge::Kind read = ReadMore();
        if (read != Edge::Kind::Change) {
            return read;
        }
    }
}

// Appends one chunk to pending_. End of input also returns Change, with nothing appended: NextLine
// then sees endOfInput_ and hands out what is left before it reports End.
Edge::Kind RecordingSource::ReadMore() {
    pollfd fds[2] = {{input_.Get(), POLLIN, 0}, {release_.Descriptor(), POLLIN, 0}};
    int timeout = 0;
    for (;;) {
        const int ready = poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR) {
            return Edge::Kind::Failed;
        }
        if (ready <= 0) {
            if (ready == 0) {
                // Nothing was ready at the first, zero-timeout poll. WaitForEdge uses this to tell
                // a paused feed from an edge that is late for other reasons.
                stalled_ = true;
                timeout = -1;
            }
            continue;
        }
        // The release is checked first, so a feed that never pauses cannot hold it off.
        if (fds[1].revents != 0) {
            return Edge::Kind::Released;
        }
        char chunk[65536];
        const ssize_t got = read(input_.Get(), chunk, sizeof chunk);
        if (got > 0) {
            pending_.append(chunk, static_cast<std::size_t>(got));
            return Edge::Kind::Change;
        }
        if (got == 0) {
            endOfInput_ = true;
            return Edge::Kind::Change;
        }
        if (errno != EINTR && errno != EAGAIN) {
            return Edge::Kind::Failed;
        }
    }
}

// A deadline already past returns true at once, so overdue edges go out without a wait.
bool RecordingSource::SleepUntil(std::chrono::steady_clock::time_point deadline) {
    pollfd released = {release_.Descriptor(), POLLIN, 0};
    for (;;) {
        const auto remaining = deadline - std::chrono::steady_clock::now();
        if (remaining <= std::chrono::steady_clock::duration::zero()) {
            return true;
        }
        const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
        const timespec timeout = {static_cast<time_t>(nanos / 1000000000),
                                  static_cast<long>(nanos % 1000000000)};
        // A timeout returns 0 and loops, leaving the clock check above to decide that the deadline
        // has been reached.
        const int ready = ppoll(&released, 1, &timeout, nullptr);
        if (ready > 0) {
            return false;
        }
        if (ready < 0 && errno != EINTR) {
            return true;  // cannot wait: deliver now rather than spin
        }
    }
}
