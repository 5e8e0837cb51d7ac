#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The names of the virtual-key codes that the command table stores, in the familiar form: "Ctrl",
// "Right Ctrl", "Shift", "A", "5", "F5", "Page Up", "Num 7", "Enter", "Space", ... The same on
// every platform; each platform maps the codes to its own keys.

struct KeyNameEntry {
    std::string name;          // as the keystroke editor writes it
    std::uint32_t virtualKey;  // the code a combination naming the key stores
    // The right-hand key of a pair that shares the code ("Right Shift", "Num Enter").
    bool rightSide = false;
    std::vector<std::string> aliases;  // other names people type for the key
};

// Every key a key combination can name, in the order of their codes (the left-hand key of a pair
// first). Names and aliases are unique without regard to case.
const std::vector<KeyNameEntry>& KeyNames();

// The name of a virtual-key code (its low byte). rightSide names the right-hand key of Shift
// (16), Ctrl (17) and Alt (18), and the keypad's Enter for 13 ("Num Enter"). "" for codes no key
// has.
std::string KeyName(std::uint32_t virtualKey, bool rightSide);

// At most count names and aliases close to a name that no key has (a few typing errors away), in
// the order of KeyNames.
std::vector<std::string> ClosestKeyNames(std::string_view text, std::size_t count);
