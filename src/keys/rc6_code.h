#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "keys/biphase_line.h"

// RC-6: a leader of a 6-unit mark and a 2-unit space (one unit 444 us), a start bit, three mode
// bits, the trailer bit of double width, then the payload; bi-phase, most significant bit first,
// a 1 being a mark then a space. Mode 0 carries 16 bits (address, command) and its trailer bit is
// the toggle. Mode 6A carries 32 bits here: a customer code in the upper 16, then the data.
// Customer codes of the long form have their top bit set (0x800F of media-PC remotes; 0x8011,
// 0x801C, 0x8045 and others of PC makers), and remotes sending one flip payload bit 15 at every
// new press. With a short-form customer code bit 15 may be data.
struct Rc6Frame {
    std::uint8_t mode = 0;  // 0 or 6
    bool trailer = false;
    std::uint32_t payload = 0;
    bool operator==(const Rc6Frame&) const = default;
};

constexpr double kRc6Unit = 444;
constexpr std::uint32_t kLongCustomerFlag = 0x8000;  // of the customer code
constexpr std::uint32_t kMode6AToggleBit = 0x8000;   // of the payload

// Mode 0 frames, and mode 6A frames with a long-form customer code.
bool HasToggleBit(const Rc6Frame& frame);

std::vector<std::uint32_t> EncodeRc6(const Rc6Frame& frame,
                                     const LineTiming& timing = {kRc6Unit, 0});

struct Rc6Reading {
    Rc6Frame frame;
    LineTiming timing;  // as measured, without the leader
};

// The mode 0 or mode 6A (32 bits) frame that one frame's durations (first mark to last mark)
// hold; none when they are no such frame within the tolerance of ReadLineLevels.
std::optional<Rc6Reading> DecodeRc6(std::span<const std::uint32_t> durations);
