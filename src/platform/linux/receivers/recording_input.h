#pragma once

#include <memory>
#include <string>

#include "capture/recording_source.h"
#include "platform/linux/receivers/receiver_release_event.h"
#include "platform/linux/unique_fd.h"

// A recording read from a descriptor with poll(), which a ReleaseEvent ends.
class DescriptorRecordingInput : public RecordingInput {
  public:
    explicit DescriptorRecordingInput(UniqueFd input) : input_(std::move(input)) {}

    // False when the release event could not be created.
    bool Valid() const { return release_.Valid(); }

    Read ReadMore(std::string& into, bool& stalled) override;
    bool SleepUntil(std::chrono::steady_clock::time_point deadline) override;
    void Release() override { release_.Request(); }
    bool Released() const override { return release_.Requested(); }

  private:
    UniqueFd input_;
    ReleaseEvent release_;
};

// A recording read from the descriptor; name is what messages call it. Null when the release
// event cannot be created.
std::unique_ptr<RecordingSource> RecordingFromDescriptor(UniqueFd input, std::string name,
                                                         RecordingSource::Playback playback,
                                                         RecordingSource::ClockHook hook = {});
