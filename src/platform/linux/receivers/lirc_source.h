#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "capture/edge_source.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/receivers/receiver_release_event.h"

// A receiver the kernel drives (/dev/lircN) in mode2: it reads 32-bit values, each pulse or space
// value (low 24 bits, microseconds the kernel measured) being one edge. Timeout and frequency
// values are no edges; after an overflow the next edge counts as the first after a reset.
class LircSource : public EdgeSource {
  public:
    // Null unless devicePath is a LIRC device that receives in mode2; sets that mode.
    static std::unique_ptr<LircSource> Open(const std::string& devicePath);
    // Reads mode2 values from any descriptor (a pipe, a file) without asking for device
    // features. The end of the input is End here, where a device that ends has Failed. Null
    // when the release event cannot be created.
    static std::unique_ptr<LircSource> FromDescriptor(UniqueFd input, std::string name);

    std::string Name() const override { return name_; }
    bool Start() override { return true; }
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
    unsigned char buffer_[512];
    std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
    bool afterOverflow_ = false;
};
