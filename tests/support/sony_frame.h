#pragma once

#include <cstdint>
#include <vector>

// Sony SIRC, 12 bits: a 2400 us leader mark, then per bit a 600 us space and a 1200 (1) or
// 600 (0) us mark, least significant bit first. A remote protocol without a toggle bit.
inline std::vector<std::uint32_t> SonyFrame(std::uint32_t bits) {
    std::vector<std::uint32_t> frame = {2400};
    for (int bit = 0; bit < 12; ++bit) {
        frame.push_back(600);
        frame.push_back(bits >> bit & 1 ? 1200 : 600);
    }
    return frame;
}
