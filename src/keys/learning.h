#pragma once

#include <string>

// Learning a new key from a burst of the remote: New starts collecting every line change, Add
// turns what was collected into a key at the end of the library.

// Starts learning: the capture thread copies every duration into g_learnQueue from now on.
void OnNewKey();

// Adds the collected burst as a key named nameText (trimmed of spaces). Every check that fails
// shows its message and changes nothing; returns whether the key was added. On success learning
// ends, the key views get the key and g_bModified is set.
bool OnAddKey(const std::string& nameText);

// The name checks of Add that need no samples, in their order; empty when the name is accepted.
std::string CheckNewKeyName(const std::string& trimmedName);
