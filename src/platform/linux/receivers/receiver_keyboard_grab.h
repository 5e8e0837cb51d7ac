#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux/unique_fd.h"

// A receiver driven by rc-core decodes the protocols itself and, where its keymap knows the
// button, types the key as a keyboard event of its own input device, while the same pulses
// reach /dev/lircN. So that no press acts twice, the receiver's input devices are taken for
// this process alone (EVIOCGRAB) while Zorvane receives from it; closing them gives them back.

// One input device of a receiver: its node and the name the kernel gives it.
struct ReceiverInputDevice {
    std::filesystem::path node;  // "/dev/input/event3"
    std::string name;            // "rc-core loopback device"
};

// The rc device behind a LIRC device, found in sysfs from the node's device number.
struct ReceiverRcDevice {
    std::string name;  // "rc0"; empty when sysfs has no rc device for the LIRC device
    std::vector<ReceiverInputDevice> inputs;
    bool decodes = false;  // a protocol other than lirc is enabled: the kernel types keys
};

// sysfs's folder of a character device: sysFolder/dev/char/MAJOR:MINOR.
std::filesystem::path CharDeviceSysFolder(const std::filesystem::path& sysFolder, dev_t device);

ReceiverRcDevice FindReceiverRcDevice(const std::filesystem::path& sysFolder,
                                      const std::filesystem::path& deviceFolder, dev_t lircDevice);

class ReceiverKeyboardGrab {
  public:
    ReceiverKeyboardGrab() = default;
    explicit ReceiverKeyboardGrab(ReceiverRcDevice receiver) : receiver_(std::move(receiver)) {}

    // Takes every input device of the receiver. One that cannot be taken while the kernel
    // decodes is named once per process, with how to stop the kernel's decoding.
    void Take();
    // Gives them back to everybody.
    void GiveBack() { grabbed_.clear(); }

  private:
    ReceiverRcDevice receiver_;
    std::vector<UniqueFd> grabbed_;
};
