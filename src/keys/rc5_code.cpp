#include "keys/rc5_code.h"

namespace {

constexpr int kBits = 14;

void AppendBit(LineLevels& levels, bool bit) {
    levels.push_back(!bit);
    levels.push_back(bit);
}

}  // namespace

std::vector<std::uint32_t> EncodeRc5(const Rc5Frame& frame, const LineTiming& timing) {
    LineLevels levels;
    AppendBit(levels, true);
    AppendBit(levels, frame.command < 64);
    AppendBit(levels, frame.toggle);
    for (int bit = 4; bit >= 0; --bit)
        AppendBit(levels, (frame.address >> bit) & 1);
    for (int bit = 5; bit >= 0; --bit)
        AppendBit(levels, (frame.command >> bit) & 1);
    return EncodeLineLevels(levels, timing);
}

std::optional<Rc5Reading> DecodeRc5(std::span<const std::uint32_t> durations) {
    if (durations.size() >= 2 * kBits)
        return std::nullopt;
    std::optional<ReadLine> line = ReadLineLevels(durations, kRc5Unit, {}, 2);
    if (!line)
        return std::nullopt;
    // The first start bit's space half is part of the pause before the frame, and a last 0
    // bit's space half part of the pause after it.
    LineLevels levels = {false};
    levels.insert(levels.end(), line->levels.begin(), line->levels.end());
    if (levels.size() % 2 != 0)
        levels.push_back(false);
    if (levels.size() != 2 * kBits)
        return std::nullopt;
    std::uint32_t bits = 0;
    for (int i = 0; i < kBits; ++i) {
        bool first = levels[2 * i], second = levels[2 * i + 1];
        if (first == second)
            return std::nullopt;
        bits = bits << 1 | (second ? 1u : 0u);
    }
    if (!(bits >> 13 & 1))
        return std::nullopt;
    Rc5Frame frame;
    frame.toggle = bits >> 11 & 1;
    frame.address = static_cast<std::uint8_t>(bits >> 6 & 0x1F);
    frame.command = static_cast<std::uint8_t>((bits & 0x3F) | (bits >> 12 & 1 ? 0 : 0x40));
    return Rc5Reading{frame, line->timing};
}
