#pragma once

#include <optional>
#include <string>

#include "capture/edge_source.h"
#include "gui/app/program_options.h"
#include "platform/system_host.h"

// Opens the receiver the command line chose: a recording played in real time when --replay
// names one, otherwise the system's receivers (the configured port or the --device path).
class ReceiverChoice : public ReceiverOpener {
  public:
    explicit ReceiverChoice(const ProgramOptions& options) : replay_(options.replay) {}

    std::unique_ptr<EdgeSource> OpenPort(const std::string& portName,
                                         std::uint32_t commMask) override;
    // Why the system's receiver could not be opened, as the system says it.
    std::string LastFailure() const override { return replay_ ? "" : system_->LastFailure(); }
    std::vector<ReceiverDevice> ListReceivers() const override { return system_->ListReceivers(); }

  private:
    std::optional<std::string> replay_;
    std::unique_ptr<ReceiverOpener> system_ = MakeSystemReceivers();
};

// The name the start-up opens instead of the configured port, if any: the recording or the
// device of the command line.
std::optional<std::string> ReceiverOverride(const ProgramOptions& options);
