/*
 * Converts RC-6 frames of mode 0 and of mode 6 with 32 payload bits to durations and back.
 * Encoding writes the leader, start bit, mode, trailer and payload as unit-wide levels and hands
 * them to EncodeLineLevels. Decoding walks the same order with one position that ReadBit moves on,
 * and the mode read on the way decides how many payload bits follow. A frame is accepted only when
 * the levels end where its payload does.
 */
#include "keys/rc6_code.h"

namespace {

constexpr int kLeaderMark = 6;
constexpr int kLeaderSpace = 2;
constexpr int kTrailerWidth = 2;
constexpr int kModeBits = 3;
constexpr int kMaxRunUnits = 3;  // a trailer half joined to a neighbouring half

// A result of 0 stands for a mode that is not handled; DecodeRc6 rejects a frame on it.
int PayloadBits(std::uint8_t mode) {
    return mode == 0 ? 16 : mode == 6 ? 32 : 0;
}

void AppendBit(LineLevels& levels, bool bit, int width = 1) {
    levels.insert(levels.end(), width, bit);
    levels.insert(levels.end(), width, !bit);
}

// The next bit of `width` units per half: its first half's level, when the second half has the
// other level.
std::optional<bool> ReadBit(const LineLevels& levels, std::size_t& pos, int width = 1) {
    // The subtraction is unsigned, so pos must not lie beyond the end of levels. When no bit can
    // be read, pos stays where it was.
    if (levels.size() - pos < 2u * width)
        return std::nullopt;
    bool first = levels[pos];
    for (int i = 0; i < 2 * width; ++i)
        if (levels[pos + i] != (i < width ? first : !first))
            return std::nullopt;
    pos += 2 * width;
    return first;
}

std::optional<std::uint32_t> ReadBits(const LineLevels& levels, std::size_t& pos, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        std::optional<bool> bit = ReadBit(levels, pos);
        if (!bit)
            return std::nullopt;
        value = value << 1 | (*bit ? 1u : 0u);
    }
    return value;
}

}  // namespace

bool HasToggleBit(const Rc6Frame& frame) {
    // The shift leaves the customer code, so the flag tests bit 31 of the payload: 0x800F040D has
    // a toggle, 0x000F040D has none.
    return frame.mode == 0 || (frame.payload >> 16 & kLongCustomerFlag) != 0;
}

std::vector<std::uint32_t> EncodeRc6(const Rc6Frame& frame, const LineTiming& timing) {
    LineLevels levels(kLeaderMark, true);
    levels.insert(levels.end(), kLeaderSpace, false);
    AppendBit(levels, true);
    for (int bit = kModeBits - 1; bit >= 0; --bit)
        AppendBit(levels, frame.mode >> bit & 1);
    AppendBit(levels, frame.trailer, kTrailerWidth);
    for (int bit = PayloadBits(frame.mode) - 1; bit >= 0; --bit)
        AppendBit(levels, frame.payload >> bit & 1);
    return EncodeLineLevels(levels, timing);
}

std::optional<Rc6Reading> DecodeRc6(std::span<const std::uint32_t> durations) {
    // Leader mark and space, then two halves for each of 37 bits: 2 + 2 * 37 = 76 durations when
    // no neighbouring halves join.
    const std::size_t longestFrame = 2 + 2 * (1 + kModeBits + 1 + PayloadBits(6));
    if (durations.size() > longestFrame)
        return std::nullopt;
    const int leader[] = {kLeaderMark, kLeaderSpace};
    std::optional<ReadLine> line = ReadLineLevels(durations, kRc6Unit, leader, kMaxRunUnits);
    if (!line)
        return std::nullopt;
    LineLevels levels = std::move(line->levels);
    levels.push_back(false);  // a last 1 bit's space half is part of the pause after the frame
    // The levels still begin with the leader's 8 units; the bits start behind them.
    std::size_t pos = kLeaderMark + kLeaderSpace;
    std::optional<bool> start = ReadBit(levels, pos);
    std::optional<std::uint32_t> mode = ReadBits(levels, pos, kModeBits);
    // ReadBit accepts a 0 as well, so the start bit's value is tested too.
    if (!start || !*start || !mode || PayloadBits(static_cast<std::uint8_t>(*mode)) == 0)
        return std::nullopt;
    std::optional<bool> trailer = ReadBit(levels, pos, kTrailerWidth);
    std::optional<std::uint32_t> payload =
        ReadBits(levels, pos, PayloadBits(static_cast<std::uint8_t>(*mode)));
    if (!trailer || !payload)
        return std::nullopt;
    // After a last 1 bit the space appended above completes the bit and nothing is left. A last 0
    // bit ends in its own mark, so that space remains as one spare level. Anything more means the
    // burst holds more than this frame.
    bool restIsThePause = pos == levels.size() || (pos + 1 == levels.size() && !levels[pos]);
    if (!restIsThePause)
        return std::nullopt;
    return Rc6Reading{{static_cast<std::uint8_t>(*mode), *trailer, *payload}, line->timing};
}
