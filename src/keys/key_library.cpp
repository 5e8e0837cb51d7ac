/*
 * Keeps the keys in parallel vectors, with the durations of all keys laid end to end in one pool.
 * The offsets have one element more than there are keys, so the samples of key k lie between
 * offsets k and k + 1. Each change also raises a generation number.
 */
#include "keys/key_library.h"

#include <mutex>

namespace {
std::uint64_t g_libraryGeneration = 0;
}

std::vector<std::string> g_keyNames;
std::vector<std::uint32_t> g_keySampleCounts;
// Keys of 3 and 5 samples give [0, 3, 8].
std::vector<std::uint32_t> g_keySampleOffsets{0};
std::vector<std::uint32_t> g_samplePool;
int g_nKeyCount = 0;
std::vector<std::optional<ToggleTwin>> g_keyTwins;
std::atomic<int> g_bToggleTwins{1};

void ClearKeyLibrary() {
    g_keyNames.clear();
    g_keySampleCounts.clear();
    g_samplePool.clear();
    g_keyTwins.clear();
    g_keySampleOffsets.assign(1, 0);
    g_nKeyCount = 0;
    ++g_libraryGeneration;
}

void ResetKeyLibrary() {
    {
        // Taken here, so the caller must not hold the lock already.
        std::unique_lock lock(g_libraryLock);
        ClearKeyLibrary();
    }
    g_bToggleTwins = 1;
}

void AppendKey(const std::string& name, std::span<const std::uint32_t> durations) {
    g_keyNames.push_back(name);
    g_samplePool.insert(g_samplePool.end(), durations.begin(), durations.end());
    g_keySampleCounts.push_back(static_cast<std::uint32_t>(durations.size()));
    g_keyTwins.push_back(MakeToggleTwin(durations));
    g_keySampleOffsets.push_back(static_cast<std::uint32_t>(g_samplePool.size()));
    ++g_nKeyCount;
    ++g_libraryGeneration;
}

// k must be a valid index; it is not checked. The pool is cut while the old offset and count still
// describe the key, and the key count drops before RebuildSampleOffsets loops up to it.
void RemoveKey(int k) {
    g_keyNames.erase(g_keyNames.begin() + k);
    --g_nKeyCount;
    auto first = g_samplePool.begin() + g_keySampleOffsets[k];
    g_samplePool.erase(first, first + g_keySampleCounts[k]);
    g_keySampleCounts.erase(g_keySampleCounts.begin() + k);
    g_keyTwins.erase(g_keyTwins.begin() + k);
    RebuildSampleOffsets();
}

void RebuildSampleOffsets() {
    g_keySampleOffsets.assign(1, 0);
    std::uint32_t total = 0;
    for (int k = 0; k < g_nKeyCount; ++k) {
        total += g_keySampleCounts[k];
        g_keySampleOffsets.push_back(total);
    }
    ++g_libraryGeneration;
}

std::span<const std::uint32_t> KeySamples(int k) {
    // A view into the pool, which the next change of the library may invalidate.
    return {g_samplePool.data() + g_keySampleOffsets[k], g_keySampleCounts[k]};
}

std::uint64_t KeyLibraryGeneration() {
    return g_libraryGeneration;
}
