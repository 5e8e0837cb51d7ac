#pragma once

#include <string>

// The rules a new key's name follows, for learning and for imports.

// The name checks of Add that need no samples, in their order; empty when the name is accepted.
std::string CheckNewKeyName(const std::string& trimmedName);

// "MAX 100 Keys supported" when the library has no room for another key; empty otherwise.
std::string CheckRoomForKey();

// Whether a key of the library has the name (its stored name trimmed of spaces).
bool NameAlreadyPresent(const std::string& trimmedName);

// Spaces, control characters and DEL, which a key name cannot hold: the key file splits its
// tokens at white space, and the names also travel in tab-separated lines. Bytes from 0x80 up
// belong to UTF-8 names.
bool IsKeyNameSeparator(char c);
