#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "keys/lirc_config.h"

// What one press of a button sends, as pulse and space durations from the first pulse to the
// last: every frame of the button (a button may send several), min_repeat more times (as the
// repeat code when the remote has one), each frame followed by its gap except the last. A
// button whose toggle bits change at every press is sent as a remote's first press sends it.

struct LircPress {
    std::vector<std::uint32_t> durations;
    std::string problem;  // why the press cannot be sent; durations are empty then
};

LircPress EncodeLircPress(const LircRemoteConfig& remote, const LircCode& code);
