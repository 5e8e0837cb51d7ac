#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "capture/edge_source.h"

// Opens the receivers of this system: "COM1".."COM4" are the serial lines /dev/ttyS0..3 (named
// by their COM name in messages); any other name is a device path. Only a character device
// whose class in sysfs is lirc or tty (or that sysfs does not know, as a pseudo-terminal) is
// opened, as a LIRC device if it answers LIRC_GET_FEATURES, else as a serial line if it is a
// terminal (named by the path); nothing else is opened.
class LinuxReceiverOpener : public ReceiverOpener {
  public:
    // The receivers offered are looked for in the device folder and the kernel's device classes.
    explicit LinuxReceiverOpener(std::filesystem::path deviceFolder = "/dev",
                                 std::filesystem::path classFolder = "/sys/class")
        : deviceFolder_(std::move(deviceFolder)), classFolder_(std::move(classFolder)) {}

    std::unique_ptr<EdgeSource> OpenPort(const std::string& portName,
                                         std::uint32_t commMask) override;
    // After an open that failed: the device path and the system's reason, as
    // "/dev/ttyS3: Input/output error", or what the path is ("/tmp/x: not a character
    // device"). A refused open names the group that owns the node when
    // that group may read it: "/dev/ttyS3: Permission denied (add yourself to the dialout
    // group: ...)".
    std::string LastFailure() const override { return lastFailure_; }
    std::vector<ReceiverDevice> ListReceivers() const override;

  private:
    std::filesystem::path deviceFolder_;
    std::filesystem::path classFolder_;
    std::string lastFailure_;
};

// "/dev/ttyS0".."/dev/ttyS3" for "COM1".."COM4"; empty for any other name.
std::string ComPortDevicePath(const std::string& portName);
