#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "capture/edge_source.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/receivers/receiver_keyboard_grab.h"
#include "platform/linux/receivers/receiver_release_event.h"

// A receiver the kernel drives (/dev/lircN) in mode2: it reads 32-bit values, each pulse or space
// value (low 24 bits, microseconds the kernel measured) being one edge. Timeout and frequency
// values are no edges; after an overflow the next edge counts as the first after a reset.
// rc-core gives no space before the first pulse of a device that was never silent since it was
// made, nor before the pulse after an overflow: a pulse that follows no space is taken as coming
// after a long silence, so that its start is an edge too and the burst keeps its first duration.
class LircSource : public EdgeSource {
  public:
    // Null unless devicePath is a LIRC device that receives in mode2; sets that mode. The
    // receiver's own input devices (found in sysFolder, their nodes in deviceFolder) are taken
    // from the time capture starts until the device fails or the source is gone.
    static std::unique_ptr<LircSource> Open(const std::string& devicePath,
                                            const std::filesystem::path& sysFolder = "/sys",
                                            const std::filesystem::path& deviceFolder = "/dev");
    // Reads mode2 values from any descriptor (a pipe, a file) without asking for device
    // features. The end of the input is End here, where a device that ends has Failed. Null
    // when the release event cannot be created.
    static std::unique_ptr<LircSource> FromDescriptor(UniqueFd input, std::string name);

    std::string Name() const override { return name_; }
    bool Start() override;
    Edge WaitForEdge() override;
    void Release() override { release_.Request(); }

  private:
    LircSource(UniqueFd input, std::string name, Edge::Kind atEndOfInput);
    // Reads more values into the buffer; Change when some arrived.
    Edge::Kind ReadMore();
    bool TakeValue(std::uint32_t& value);

    UniqueFd input_;
    std::string name_;
    Edge::Kind atEndOfInput_;
    ReleaseEvent release_;
    ReceiverKeyboardGrab keyboardGrab_;
    unsigned char buffer_[512];
    std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
    bool afterOverflow_ = false;
    bool afterSpace_ = false;  // the last value read was a space
    std::optional<std::uint32_t> pendingPulse_;  // the first pulse, after its start was given
};
