#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/library_lock.h"
#include "keys/press_shape.h"
#include "keys/toggle_twin.h"

// The learned keys, kept column by column. Every operation here changes the library; the caller
// holds g_libraryLock exclusively around the whole change, so the recognition worker (which reads
// it under a shared hold) never sees a change half made. Each operation keeps g_keyTwins in step:
// appending a key derives its toggle twin.

// The key library: five parallel members indexed by key index. Written by learning, key file
// reads, key deletion and imports on the user-interface thread (the CLI's main thread).
extern std::vector<std::string> g_keyNames;
extern std::vector<std::uint32_t> g_keySampleCounts;
extern std::vector<std::uint32_t> g_keySampleOffsets;
extern std::vector<std::uint32_t> g_samplePool;
extern int g_nKeyCount;
// Element k: key k's toggle twin, derived with every change of the library under the same hold
// of g_libraryLock. Never stored in the key file.
extern std::vector<std::optional<ToggleTwin>> g_keyTwins;
// 0 switches the matcher's twin pass off (--exact); set at start-up, read by the matcher.
extern std::atomic<int> g_bToggleTwins;
// Element k: what one press of key k sends, read from its learned durations (or from the press
// it was learned from, when that is on record: keys/learned_presses.h), derived with every change
// of the library under the same hold of g_libraryLock. Never stored in the key file.
extern std::vector<PressShape> g_keyPresses;
// Element k: the press key k was learned from, when it held more than the key's durations and
// is known (learned in this run, or on record in the data folder); empty otherwise.
extern std::vector<std::vector<std::uint32_t>> g_keyLearnedPresses;
// 1: a press is a frame and its repeats: keys answer from the frame one tap sends; 0: whole
// learned bursts, one action per recognition (--exact). Set at start-up; read by learning, the
// matcher and the recognition worker.
extern std::atomic<int> g_bPresses;

// The upper bound on keys that can carry commands: the command table has this many slots.
constexpr int kMaxKeys = 100;

// No names, counts or durations; offsets [0]; key count 0.
void ClearKeyLibrary();

// The library cleared under the lock and twins switched back on.
void ResetKeyLibrary();

// Appends a key at the end; its index is the old key count. `learnedPress` is the press the
// key was learned from (its durations and the repeats that followed while the button was held),
// when it is known: the key's press is read from it.
void AppendKey(const std::string& name, std::span<const std::uint32_t> durations,
               std::span<const std::uint32_t> learnedPress = {});

// Removes key k; later keys move down one index.
void RemoveKey(int k);

// Offsets = [0] followed by the running totals of the sample counts.
void RebuildSampleOffsets();

// The durations of key k, read-only, straight from the pool.
std::span<const std::uint32_t> KeySamples(int k);

// The durations of key k that the matcher compares: the frame one tap sends (a leading part of
// its samples), or all of them without g_bPresses.
std::span<const std::uint32_t> KeyFrame(int k);

// Changes whenever the library changes (callers hold the lock); lets readers cache derived data.
std::uint64_t KeyLibraryGeneration();
