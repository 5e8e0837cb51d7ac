#pragma once

#include <cstdint>
#include <string_view>

// The serial ports and receiver lines the settings offer, by their index on the Settings page.

constexpr int kPortChoiceCount = 4;    // "COM1".."COM4"
constexpr int kSignalChoiceCount = 3;  // "DCD", "DSR", "CTS"

// The port name of a choice; "" for an index outside the choices.
const char* PortNameForIndex(int index);

// The line name of a choice ("DCD", "DSR", "CTS"); "" for an index outside the choices.
const char* SignalNameForIndex(int index);

// The comm event mask of a line choice (0x20, 0x10, 0x08); 0 for an index outside the choices.
std::uint32_t CommMaskForIndex(int index);

// The choice of a port or line name, compared without regard to case; -1 when none fits.
int PortIndexForName(std::string_view name);
int SignalIndexForName(std::string_view name);

// The line choice watched with a comm mask; -1 when no choice has that mask.
int SignalIndexForMask(std::uint32_t mask);
