#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The names of the virtual-key codes that the command table stores, in the familiar form: "Ctrl",
// "Right Ctrl", "Shift", "A", "5", "F5", "Page Up", "Num 7", "Enter", "Space", ... The same on
// every platform; each platform maps the codes to its own keys.

// The name of a virtual-key code (its low byte). rightSide names the right-hand key of Shift
// (16), Ctrl (17) and Alt (18), and the keypad's Enter for 13 ("Num Enter"). "" for codes no key
// has.
std::string KeyName(std::uint32_t virtualKey, bool rightSide);

// Every name KeyName gives, each with its code (the lowest code of a name that several share),
// for reading a key combination written as text (commands/key_combination.h).
std::vector<std::pair<std::string, std::uint32_t>> AllKeyNames();
