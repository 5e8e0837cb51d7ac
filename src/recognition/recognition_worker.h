#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "commands/command_entry.h"
#include "core/press_listener.h"
#include "core/recognition_window.h"

// The recognition worker: keeps the window of the newest durations, asks the matcher after
// every single duration and runs the active group's slot of the key found. Its thread
// (capture/recognition_thread.h) feeds it what capture queued.

// Written and read by the recognition worker only (or by the capture thread, which then does
// the recognition itself for a fast replay).
extern RecognitionWindow g_recogWindow;
extern std::atomic<int> g_bInfoColourToggle;  // the info texts' colour, flipped per run
// Set when an entry with the repeat delay ran; cleared by the window's timer (or the CLI's).
extern std::atomic<int> g_bRepeatDelayActive;

// Handles one duration.
void ProcessDuration(std::uint32_t duration);

// What a recognised key runs: taken under the library lock, run outside it.
struct EntryToRun {
    int group = 0;
    int key = 0;
    std::string keyName;
    std::string groupName;              // the active group's name, empty without groups
    std::optional<CommandEntry> entry;  // empty when the key has no slot (index 100 or more)
};

// Runs the slot, shows the info texts, drops the window and starts the repeat delay.
void ExecuteEntry(const EntryToRun& run);

// The active group's slot of key k, with the key's name; the caller holds g_libraryLock
// (shared at least).
EntryToRun EntryOfKey(int k);

// ExecuteEntry without dropping the window: the caller keeps it.
void RunEntry(const EntryToRun& run);

// Frame `repeat` of a press of key k, with the key's name; the caller holds g_libraryLock
// (shared at least).
RecognisedFrame FrameOfKey(int k, unsigned repeat);

// Tells the host's press listener, where there is one, of a recognised frame.
void ReportFrame(const RecognisedFrame& frame);

// The window empty, no repeat delay.
void ResetRecognitionState();
