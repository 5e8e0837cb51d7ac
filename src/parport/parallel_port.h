#pragma once

#include <cstdint>
#include <functional>

// The port operations of the parallel-port page and the recognition cycle. All of them go to the
// data register at g_wParallelPortAddress through the access rule (parport/port_access.h); the
// line state read back is shown on the DataPinView (parport/data_pin_view.h).

// Reads the data register and shows it on the data pins. With access off, or no usable port,
// nothing happens and the pins keep their images.
void RefreshDataPins();

// Flips data line `bit` (0 to 7), keeping the other seven lines as read, then refreshes the pins.
// With access off the user is told "Parallel Port Access Not Enabled".
void ToggleDataBit(int bit);

// Puts value on the eight data lines and refreshes the pins. Called on the recognition thread;
// with access off nothing happens and nothing is shown.
void WriteDataByte(std::uint8_t value);

// The availability test, run when the user has just switched the "Enable Parallel Port Access"
// box (after the page stored the box in g_settingsPage.m_bParallelPortAccess). Switching off does
// nothing more. Switching on: when the first parallel port cannot be opened, access goes back to
// 0, showAccessOff (when given) puts that into the page's controls, and "Unable to open
// Parallel-Port" is shown with the error icon; otherwise the data pins are refreshed.
void TestParallelPortAvailability(const std::function<void()>& showAccessOff = {});
