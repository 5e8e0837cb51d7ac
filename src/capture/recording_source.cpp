#include "capture/recording_source.h"

#include "capture/recording_format.h"

namespace {

// A longer line is no recording line; reading stops there instead of growing without bound.
constexpr std::size_t kMaxLineLength = 4096;

}  // namespace

RecordingSource::RecordingSource(std::unique_ptr<RecordingInput> input, std::string name,
                                 Playback playback, ClockHook hook)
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

Edge RecordingSource::WaitForEdge() {
    if (!started_) {
        Start();
    }
    while (finished_ == Edge::Kind::Change) {
        if (input_->Released()) {
            return EdgeOfKind(Edge::Kind::Released);
        }
        if (heldPulse_) {
            const std::uint32_t micros = *heldPulse_;
            heldPulse_.reset();
            return Deliver(micros);
        }
        std::string_view line;
        const Edge::Kind next = NextLine(line);
        if (next != Edge::Kind::Change) {
            return Finish(next);
        }
        const RecordingLine parsed = ParseRecordingLine(line);
        if (parsed.kind == RecordingLine::Kind::Invalid || line.size() > kMaxLineLength) {
            failure_ = RecordingLineError(lineNumber_, line);
            return Finish(Edge::Kind::Failed);
        }
        if (parsed.kind == RecordingLine::Kind::Skip) {
            continue;
        }
        const bool first = !edgeLineRead_;
        edgeLineRead_ = true;
        if (first && parsed.pulse) {
            heldPulse_ = parsed.micros;
            return Deliver(0);
        }
        return Deliver(parsed.micros);
    }
    return EdgeOfKind(finished_);
}

Edge RecordingSource::Deliver(std::uint32_t micros) {
    recordingTime_ += micros;
    if (playback_ == Playback::RealTime) {
        const auto now = std::chrono::steady_clock::now();
        auto due = start_ + std::chrono::microseconds(recordingTime_);
        if (stalled_ && due < now) {
            start_ = now - std::chrono::microseconds(recordingTime_);
            due = now;
        }
        if (!input_->SleepUntil(due)) {
            return EdgeOfKind(Edge::Kind::Released);
        }
    }
    stalled_ = false;
    if (hook_) {
        hook_(recordingTime_);
    }
    return MeasuredChange(micros);
}

Edge RecordingSource::Finish(Edge::Kind kind) {
    if (kind != Edge::Kind::Released) {
        finished_ = kind;
    }
    return EdgeOfKind(kind);
}

Edge::Kind RecordingSource::NextLine(std::string_view& line) {
    for (;;) {
        const std::size_t lineEnd = pending_.find('\n', taken_);
        if (lineEnd != std::string::npos) {
            // The view points into pending_, which stays unchanged until the next call erases or
            // appends.
            line = std::string_view(pending_).substr(taken_, lineEnd - taken_);
            taken_ = lineEnd + 1;
            ++lineNumber_;
            return Edge::Kind::Change;
        }
        // What was taken is dropped only when more must be read, not once per line.
        pending_.erase(0, taken_);
        taken_ = 0;
        if (endOfInput_ || pending_.size() > kMaxLineLength) {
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

Edge::Kind RecordingSource::ReadMore() {
    switch (input_->ReadMore(pending_, stalled_)) {
        case RecordingInput::Read::Data:
            return Edge::Kind::Change;
        case RecordingInput::Read::End:
            // Still Change, so that NextLine goes round once more and hands out a last line
            // without a line end.
            endOfInput_ = true;
            return Edge::Kind::Change;
        case RecordingInput::Read::Released:
            return Edge::Kind::Released;
        case RecordingInput::Read::Failed:
            break;
    }
    return Edge::Kind::Failed;
}
