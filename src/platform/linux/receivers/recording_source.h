#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "capture/edge_source.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/receivers/receiver_release_event.h"

// Plays a recording (capture/recording_format.h) back as a receiver. The input is read as a
// stream, line by line, so a pipe or a FIFO fed live works. In real time each edge is delivered
// at the start plus the sum of the times so far; an edge whose line arrived only after that
// moment (a live feed that paused) is delivered at once, and the edges after it keep their
// spacing from it. Fast playback waits for nothing.
class RecordingSource : public EdgeSource {
  public:
    enum class Playback { RealTime, Fast };
    // Called on the capture thread before each edge is delivered, with the edge's time on the
    // recording's clock: the sum of the times of all edges so far, this one included.
    using ClockHook = std::function<void(std::uint64_t recordingTimeMicros)>;

    // "-" reads standard input. Null when the file cannot be opened.
    static std::unique_ptr<RecordingSource> Open(const std::string& path, Playback playback,
                                                 ClockHook hook = {});
    // Reads the recording from input; name is what messages call it. Null when the release
    // event cannot be created.
    static std::unique_ptr<RecordingSource> FromDescriptor(UniqueFd input, std::string name,
                                                           Playback playback, ClockHook hook = {});

    std::string Name() const override { return name_; }
    // Starts the playback clock.
    bool Start() override;
    // Change with elapsed = N for each pulse or space line; End after the last line; Failed on a
    // line that is not a recording line, or when the input cannot be read.
    Edge WaitForEdge() override;
    void Release() override { release_.Request(); }
    std::string FailureMessage() const override { return failure_; }

  private:
    RecordingSource(UniqueFd input, std::string name, Playback playback, ClockHook hook);
    // Takes the next line of the input into line, a view valid until the next call; Change
    // when there was one.
    Edge::Kind NextLine(std::string_view& line);
    Edge::Kind ReadMore();
    Edge Finish(Edge::Kind kind);
    // False when a release came first.
    bool SleepUntil(std::chrono::steady_clock::time_point deadline);

    UniqueFd input_;
    std::string name_;
    Playback playback_;
    ClockHook hook_;
    ReleaseEvent release_;
    std::string failure_;
    // The rest is used by the capture thread only.
    std::string pending_;     // read from the input
    std::size_t taken_ = 0;   // the part of pending_ already taken as lines
    bool endOfInput_ = false;
    bool stalled_ = false;  // the input had nothing to read since the last edge
    std::uint64_t lineNumber_ = 0;
    bool started_ = false;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t recordingTime_ = 0;           // microseconds
    Edge::Kind finished_ = Edge::Kind::Change;  // End or Failed once the playback is over
};
