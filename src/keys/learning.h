#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Learning a new key from a burst of the remote: New starts collecting every line change, Add
// turns what was collected into a key at the end of the library.

// Starts learning: the capture thread copies every duration into g_learnQueue from now on.
void OnNewKey();

// The burst collected since New so far, as Add would store it (without the quiet time before
// the first change). Safe while the capture thread collects; takes only g_csLearn, briefly.
std::vector<std::uint32_t> CollectedBurst();

// Adds the collected burst as a key named nameText (trimmed of spaces). Every check that fails
// shows its message and changes nothing; returns whether the key was added. On success learning
// ends, the key views get the key and g_bModified is set.
bool OnAddKey(const std::string& nameText);

// The name checks of Add that need no samples, in their order; empty when the name is accepted.
std::string CheckNewKeyName(const std::string& trimmedName);

// Whether a key of the library has the name (its stored name trimmed of spaces).
bool NameAlreadyPresent(const std::string& trimmedName);

// Spaces, control characters and DEL, which a key name cannot hold: the key file splits its
// tokens at white space, and the names also travel in tab-separated lines. Bytes from 0x80 up
// belong to UTF-8 names.
bool IsKeyNameSeparator(char c);
