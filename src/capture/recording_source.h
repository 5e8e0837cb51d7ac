#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "capture/edge_source.h"

// Where a recording's bytes come from: a file, a pipe or a FIFO, read as a stream. Each platform
// provides one; its waits end when Release() is called.
class RecordingInput {
  public:
    enum class Read { Data, End, Released, Failed };

    virtual ~RecordingInput() = default;
    // Appends what can be read now to `into`, waiting until something comes, the input ends or
    // a release. Sets `stalled` when nothing was there to read at once.
    virtual Read ReadMore(std::string& into, bool& stalled) = 0;
    // Waits until the deadline; false when a release came first.
    virtual bool SleepUntil(std::chrono::steady_clock::time_point deadline) = 0;
    // From any thread, any number of times.
    virtual void Release() = 0;
    virtual bool Released() const = 0;
};

// Plays a recording (capture/recording_format.h) back as a receiver. The input is read as a
// stream, line by line, so a pipe or a FIFO fed live works. When the first edge line is a pulse,
// the edge before it comes first, at recording time 0. In real time each edge is delivered
// at the start plus the sum of the times so far; an edge whose line arrived only after that
// moment (a live feed that paused) is delivered at once, and the edges after it keep their
// spacing from it. Fast playback waits for nothing.
class RecordingSource : public EdgeSource {
  public:
    enum class Playback { RealTime, Fast };
    // Called on the capture thread before each edge is delivered, with the edge's time on the
    // recording's clock: the sum of the times of all edges so far, this one included.
    using ClockHook = std::function<void(std::uint64_t recordingTimeMicros)>;

    // Opens the file ("-" is standard input) with this system's input. Null, with errno set,
    // when it cannot be opened. Defined by the platform layer.
    static std::unique_ptr<RecordingSource> Open(const std::string& path, Playback playback,
                                                 ClockHook hook = {});

    // name: what messages call the recording.
    RecordingSource(std::unique_ptr<RecordingInput> input, std::string name, Playback playback,
                    ClockHook hook = {});

    std::string Name() const override { return name_; }
    // Starts the playback clock.
    bool Start() override;
    // Change with elapsed = N for each pulse or space line, and with elapsed = 0 before a first
    // pulse line; End after the last line; Failed on a line that is not a recording line, or
    // when the input cannot be read.
    Edge WaitForEdge() override;
    void Release() override { input_->Release(); }
    std::string FailureMessage() const override { return failure_; }

  private:
    // Takes the next line of the input into line, a view valid until the next call; Change
    // when there was one.
    Edge::Kind NextLine(std::string_view& line);
    Edge::Kind ReadMore();
    Edge Finish(Edge::Kind kind);
    // Waits until the edge is due (in real time) and gives it.
    Edge Deliver(std::uint32_t micros);

    std::unique_ptr<RecordingInput> input_;
    std::string name_;
    Playback playback_;
    ClockHook hook_;
    std::string failure_;
    // The rest is used by the capture thread only.
    std::string pending_;    // read from the input
    std::size_t taken_ = 0;  // the part of pending_ already taken as lines
    bool endOfInput_ = false;
    bool stalled_ = false;  // the input had nothing to read since the last edge
    std::uint64_t lineNumber_ = 0;
    bool edgeLineRead_ = false;
    // The first pulse line's time, given after the edge before it.
    std::optional<std::uint32_t> heldPulse_;
    bool started_ = false;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t recordingTime_ = 0;           // microseconds
    Edge::Kind finished_ = Edge::Kind::Change;  // End or Failed once the playback is over
};
