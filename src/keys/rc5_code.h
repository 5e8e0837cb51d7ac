#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "keys/biphase_line.h"

// RC-5: 14 bi-phase bits of two 889 us halves, most significant first; a 1 is a space then a
// mark, a 0 a mark then a space. Two start bits, the toggle bit (flipped at every new press of a
// button), 5 address bits and 6 command bits. In the extended form the second start bit carries
// the inverted seventh command bit, so commands 64 to 127 have it 0.
//
// Some remotes send frames of the same line with 13, 15 or 16 bits. From 14 bits on they are
// laid out as RC-5 with a longer address: two start bits, the toggle, bits - 9 address bits and
// 6 command bits (the 15-bit form of some PC remotes: 6 address bits). The 13-bit form is RC-5
// without its first start bit: one start bit, the toggle, 5 address bits and 6 command bits, so
// commands are 0 to 63. LIRC's 13-bit definitions without a lead pulse declare the toggle as
// their second bit; with two start bits there it would be the third.
struct Rc5Frame {
    std::uint8_t address = 0;  // 0 to 31 in 13 and 14 bits, to 63 in 15, to 127 in 16
    std::uint8_t command = 0;  // 0 to 127; 0 to 63 in 13 bits
    bool toggle = false;
    std::uint8_t bits = 14;  // 13 to 16
    bool operator==(const Rc5Frame&) const = default;
};

constexpr double kRc5Unit = 889;
constexpr int kRc5Bits = 14;
constexpr int kRc5MinBits = 13;
constexpr int kRc5MaxBits = 16;

std::vector<std::uint32_t> EncodeRc5(const Rc5Frame& frame,
                                     const LineTiming& timing = {kRc5Unit, 0});

struct Rc5Reading {
    Rc5Frame frame;
    LineTiming timing;  // as measured
};

// The frame of 13 to 16 bits that one frame's durations (first mark to last mark) hold; none
// when they are no such frame within the tolerance of ReadLineLevels.
std::optional<Rc5Reading> DecodeRc5(std::span<const std::uint32_t> durations);
