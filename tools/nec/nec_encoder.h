#pragma once

#include <cstdint>
#include <random>
#include <vector>

// Pulse trains of the NEC infrared protocol, as a receiver line shows them: a 9 ms leader pulse
// and 4.5 ms space, 32 bits (address, inverted address, command, inverted command; least
// significant bit first; each a 562 us pulse followed by a 562 us space for 0 or a 1687 us space
// for 1) and a final 562 us pulse: 67 durations in microseconds.
std::vector<std::uint32_t> NecFrame(std::uint8_t address, std::uint8_t command);

// The repeat code a remote sends every 108 ms while a button is held: 9 ms, 2.25 ms, 562 us.
std::vector<std::uint32_t> NecRepeat();

// Each duration scaled by a random factor within +-jitterPercent.
std::vector<std::uint32_t> Jitter(const std::vector<std::uint32_t>& durations, double jitterPercent,
                                  std::mt19937& random);
