/*
 * Builds pulse trains as flat lists of microseconds in which pulses and spaces alternate, starting
 * and ending with a pulse. NecFrame and NecRepeat make exact trains, and Jitter returns a varied
 * copy of one.
 */
#include "nec/nec_encoder.h"

#include <cmath>

namespace {

constexpr std::uint32_t kLeaderPulse = 9000;
constexpr std::uint32_t kLeaderSpace = 4500;
constexpr std::uint32_t kRepeatSpace = 2250;
constexpr std::uint32_t kBitPulse = 562;
constexpr std::uint32_t kZeroSpace = 562;
constexpr std::uint32_t kOneSpace = 1687;

void AppendByte(std::vector<std::uint32_t>& train, std::uint8_t value) {
    for (int bit = 0; bit < 8; ++bit) {
        train.push_back(kBitPulse);
        // The lowest bit goes first: for 0x20 only the sixth pair gets the long space.
        train.push_back((value >> bit) & 1 ? kOneSpace : kZeroSpace);
    }
}

}  // namespace

std::vector<std::uint32_t> NecFrame(std::uint8_t address, std::uint8_t command) {
    std::vector<std::uint32_t> train = {kLeaderPulse, kLeaderSpace};
    AppendByte(train, address);
    // ~ works on int, so the cast cuts the result back to a byte: 0x20 gives 0xDF.
    AppendByte(train, static_cast<std::uint8_t>(~address));
    AppendByte(train, command);
    AppendByte(train, static_cast<std::uint8_t>(~command));
    // The last bit is told by the length of its space, so a closing pulse must end it.
    train.push_back(kBitPulse);
    return train;
}

std::vector<std::uint32_t> NecRepeat() {
    return {kLeaderPulse, kRepeatSpace, kBitPulse};
}

std::vector<std::uint32_t> Jitter(const std::vector<std::uint32_t>& durations, double jitterPercent,
                                  std::mt19937& random) {
    // With 10 percent, 9000 becomes 8100 to 9900; with 0, durations stay unchanged.
    std::uniform_real_distribution<double> factor(1.0 - jitterPercent / 100.0,
                                                  1.0 + jitterPercent / 100.0);
    std::vector<std::uint32_t> result;
    result.reserve(durations.size());
    for (std::uint32_t duration : durations)
        result.push_back(static_cast<std::uint32_t>(std::lround(duration * factor(random))));
    return result;
}
