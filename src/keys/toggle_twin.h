#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Remotes of the RC-5 and RC-6 protocols flip a toggle bit at every new press of a button, so a
// key learned from one press holds one of two frames. A key whose learned durations decode as
// such a frame gets a twin: the same burst with the toggle flipped, timed by the key's own
// measured unit, that the matcher tries after every key's learned durations.

// What a key's learned durations were read as.
struct RemoteCode {
    // "RC-5" (14 bits), "RC-5 13-bit", "RC-5 15-bit", "RC-5 16-bit", "RC-6" (mode 0), "RC-6 6A"
    std::string protocol;
    std::optional<std::uint32_t> customer;  // RC-6 6A: the upper 16 bits
    std::uint32_t address = 0;
    std::uint32_t command = 0;
    std::optional<bool> toggle;  // none where the frame has no toggle bit
};

struct ToggleTwin {
    RemoteCode learned;
    // The learned burst with the toggle flipped in every frame; empty when the frame has no
    // toggle bit (RC-6 6A with a short-form customer code).
    std::vector<std::uint32_t> durations;
};

// The twin of a learned burst that is one RC-5 or RC-6 frame, or one frame and its repeats
// (the same frame after pauses of at least kFramePause); none for any other burst.
std::optional<ToggleTwin> MakeToggleTwin(std::span<const std::uint32_t> learned);

// "RC-5 address 0 command 12", "RC-5 15-bit address 35 command 1",
// "RC-6 6A customer 0x800F address 4 command 13".
std::string DescribeRemoteCode(const RemoteCode& code);
