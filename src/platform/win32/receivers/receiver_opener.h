#pragma once

#include "capture/edge_source.h"

// Opens the receivers of this system: a COM port by its name ("COM1", or "\\.\COM12"), its line
// watched through the Win32 communications API.
class Win32ReceiverOpener : public ReceiverOpener {
  public:
    std::unique_ptr<EdgeSource> OpenPort(const std::string& portName,
                                         std::uint32_t commMask) override;
    // After an open that failed: "COM3: Access is denied".
    std::string LastFailure() const override { return lastFailure_; }
    // The COM ports this machine has, from the system's serial device map.
    std::vector<ReceiverDevice> ListReceivers() const override;

  private:
    std::string lastFailure_;
};
