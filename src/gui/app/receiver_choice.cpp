/*
 * Picks the source of edges by the command line: a replay name beats a device name, and a replay
 * ignores the port name and mask.
 */
#include "gui/app/receiver_choice.h"

#include "capture/recording_source.h"

std::unique_ptr<EdgeSource> ReceiverChoice::OpenPort(const std::string& portName,
                                                     std::uint32_t commMask) {
    if (replay_)
        return RecordingSource::Open(*replay_, RecordingSource::Playback::RealTime);
    return system_->OpenPort(portName, commMask);
}

std::optional<std::string> ReceiverOverride(const ProgramOptions& options) {
    return options.replay ? options.replay : options.device;
}
