#pragma once

#include "commands/command_entry.h"

// Typing a slot's key combination into the front window or into a target window, and the
// system-key hold of the Settings page.

// Sends the keys of a TopWindow or SpecificWindow entry (a copy of the slot); does nothing for
// other kinds. A target window that cannot be found gives one of the "Cannot find target-window"
// messages and no keys.
void SendEntryKeys(const CommandEntry& entry);

// Presses the entry's key codes in order, then releases them in the same order.
void InjectKeyCombination(CommandEntry entry);

// The "Allow To Enter System Key" box was clicked and is now `ticked`: Shift pressed or released.
void OnSystemKeyHoldClicked(bool ticked);

// Releases Shift and unticks the box when the box is ticked.
void ReleaseSystemKeyHold();
