/*
 * Turns RC-5 frames into mark and space durations and back, with an integer holding the frame's
 * bits as the step between. Encoding packs the fields into that integer, writes two half-bit
 * levels per bit and leaves the timing to EncodeLineLevels. Decoding gets the levels from
 * ReadLineLevels, pairs them into bits and takes the fields out again. Both directions derive the
 * field positions from StartBits and AddressBits, so they stay in step.
 */
#include "keys/rc5_code.h"

namespace {

constexpr int kCommandBits = 6;

// The 13-bit form has one start bit, the longer forms two.
int StartBits(int bits) {
    return bits == kRc5MinBits ? 1 : 2;
}

// What the start bits, the toggle and the command leave over: 14 - 2 - 1 - 6 = 5, and 7 for 16
// bits.
int AddressBits(int bits) {
    return bits - StartBits(bits) - 1 - kCommandBits;
}

// The frame's bits, the first start bit the most significant.
std::uint32_t FrameBits(const Rc5Frame& frame) {
    std::uint32_t bits = 1;
    // Command 70 in 14 bits sends a 0 here and 6 in the command field.
    if (StartBits(frame.bits) == 2)
        bits = bits << 1 | (frame.command < 64 ? 1u : 0u);
    bits = bits << 1 | (frame.toggle ? 1u : 0u);
    const int addressBits = AddressBits(frame.bits);
    bits = bits << addressBits | (frame.address & ((1u << addressBits) - 1));
    return bits << kCommandBits | (frame.command & 0x3F);
}

Rc5Frame FrameOf(std::uint32_t bits, int count) {
    const int addressBits = AddressBits(count);
    Rc5Frame frame;
    frame.bits = static_cast<std::uint8_t>(count);
    frame.command = static_cast<std::uint8_t>(bits & 0x3F);
    frame.address = static_cast<std::uint8_t>(bits >> kCommandBits & ((1u << addressBits) - 1));
    frame.toggle = bits >> (kCommandBits + addressBits) & 1;
    // In 14 bits the toggle is bit 11 and the second start bit is bit 12; a 0 there adds 64 to the
    // command.
    if (StartBits(count) == 2 && !(bits >> (kCommandBits + addressBits + 1) & 1))
        frame.command |= 0x40;
    return frame;
}

void AppendBit(LineLevels& levels, bool bit) {
    levels.push_back(!bit);
    levels.push_back(bit);
}

}  // namespace

std::vector<std::uint32_t> EncodeRc5(const Rc5Frame& frame, const LineTiming& timing) {
    const std::uint32_t bits = FrameBits(frame);
    LineLevels levels;
    for (int bit = frame.bits - 1; bit >= 0; --bit)
        AppendBit(levels, bits >> bit & 1);
    return EncodeLineLevels(levels, timing);
}

std::optional<Rc5Reading> DecodeRc5(std::span<const std::uint32_t> durations) {
    // Sixteen bits have 32 halves, and the first, a space, is not among the durations, so a valid
    // frame has at most 31.
    if (durations.size() >= 2 * kRc5MaxBits)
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
    const int count = static_cast<int>(levels.size() / 2);
    if (count < kRc5MinBits || count > kRc5MaxBits)
        return std::nullopt;
    std::uint32_t bits = 0;
    for (int i = 0; i < count; ++i) {
        bool first = levels[2 * i], second = levels[2 * i + 1];
        // Two halves of one level are no bit. As levels[0] is a space, the first bit that passes
        // is a 1, so the start bit needs no check of its own.
        if (first == second)
            return std::nullopt;
        bits = bits << 1 | (second ? 1u : 0u);
    }
    return Rc5Reading{FrameOf(bits, count), line->timing};
}
