#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/library_lock.h"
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

// The upper bound on keys that can carry commands: the command table has this many slots.
constexpr int kMaxKeys = 100;

// No names, counts or durations; offsets [0]; key count 0.
void ClearKeyLibrary();

// The library cleared under the lock and twins switched back on.
void ResetKeyLibrary();

// Appends a key at the end; its index is the old key count.
void AppendKey(const std::string& name, std::span<const std::uint32_t> durations);

// Removes key k; later keys move down one index.
void RemoveKey(int k);

// Offsets = [0] followed by the running totals of the sample counts.
void RebuildSampleOffsets();

// The durations of key k, read-only, straight from the pool.
std::span<const std::uint32_t> KeySamples(int k);

// Changes whenever the library changes (callers hold the lock); lets readers cache derived data.
std::uint64_t KeyLibraryGeneration();
