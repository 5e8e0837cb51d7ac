#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The learned keys, kept column by column in the process-wide members g_keyNames,
// g_keySampleCounts, g_keySampleOffsets, g_samplePool and g_nKeyCount (core/program_state.h).
// Every operation here changes the library; the caller holds g_libraryLock exclusively around
// the whole change, so the recognition worker never sees a change half made. Each operation
// keeps g_keyTwins in step: appending a key derives its toggle twin.

// The upper bound on keys that can carry commands: the command table has this many slots.
constexpr int kMaxKeys = 100;

// No names, counts or durations; offsets [0]; key count 0.
void ClearKeyLibrary();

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
