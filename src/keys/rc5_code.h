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
struct Rc5Frame {
    std::uint8_t address = 0;  // 0 to 31
    std::uint8_t command = 0;  // 0 to 127
    bool toggle = false;
    bool operator==(const Rc5Frame&) const = default;
};

constexpr double kRc5Unit = 889;

std::vector<std::uint32_t> EncodeRc5(const Rc5Frame& frame,
                                     const LineTiming& timing = {kRc5Unit, 0});

struct Rc5Reading {
    Rc5Frame frame;
    LineTiming timing;  // as measured
};

// The frame that one frame's durations (first mark to last mark) hold; none when they are no
// RC-5 frame within the tolerance of ReadLineLevels.
std::optional<Rc5Reading> DecodeRc5(std::span<const std::uint32_t> durations);
