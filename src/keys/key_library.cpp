#include "keys/key_library.h"

#include "keys/learned_presses.h"

#include <algorithm>
#include <mutex>

namespace {
std::uint64_t g_libraryGeneration = 0;
}

std::vector<std::string> g_keyNames;
std::vector<std::uint32_t> g_keySampleCounts;
std::vector<std::uint32_t> g_keySampleOffsets{0};
std::vector<std::uint32_t> g_samplePool;
int g_nKeyCount = 0;
std::vector<std::optional<ToggleTwin>> g_keyTwins;
std::atomic<int> g_bToggleTwins{1};
std::vector<PressShape> g_keyPresses;
std::vector<std::vector<std::uint32_t>> g_keyLearnedPresses;
std::atomic<int> g_bPresses{1};

void ClearKeyLibrary() {
    g_keyNames.clear();
    g_keySampleCounts.clear();
    g_samplePool.clear();
    g_keyTwins.clear();
    g_keyPresses.clear();
    g_keyLearnedPresses.clear();
    g_keySampleOffsets.assign(1, 0);
    g_nKeyCount = 0;
    ++g_libraryGeneration;
}

void ResetKeyLibrary() {
    {
        std::unique_lock lock(g_libraryLock);
        ClearKeyLibrary();
    }
    ResetLearnedPresses();
    g_bToggleTwins = 1;
    g_bPresses = 1;
}

namespace {

// Whether the learned press begins with the key's durations as its frame.
bool IsPressOf(std::span<const std::uint32_t> durations, std::span<const std::uint32_t> press,
               const PressShape& shape) {
    return press.size() > durations.size() && shape.frameLength == durations.size() &&
           std::equal(durations.begin(), durations.end(), press.begin());
}

// Key `name`'s press: read from the press it was learned from (given, or on record) when that
// begins with its durations, which `learned` then holds; otherwise from its durations.
PressShape ReadKeyPress(const std::string& name, std::span<const std::uint32_t> durations,
                        std::span<const std::uint32_t> learnedPress,
                        std::vector<std::uint32_t>& learned) {
    std::span<const std::uint32_t> press = learnedPress;
    if (press.empty())
        press = LearnedPressFor(name).value_or(std::span<const std::uint32_t>());
    if (!press.empty()) {
        PressShape shape = ReadPress(press);
        if (IsPressOf(durations, press, shape)) {
            learned.assign(press.begin(), press.end());
            if (!learnedPress.empty())
                RecordLearnedPress(name, learnedPress);
            return shape;
        }
    }
    return ReadPress(durations);
}

}  // namespace

void AppendKey(const std::string& name, std::span<const std::uint32_t> durations,
               std::span<const std::uint32_t> learnedPress) {
    g_keyNames.push_back(name);
    g_samplePool.insert(g_samplePool.end(), durations.begin(), durations.end());
    g_keySampleCounts.push_back(static_cast<std::uint32_t>(durations.size()));
    std::vector<std::uint32_t>& learned = g_keyLearnedPresses.emplace_back();
    const PressShape& press =
        g_keyPresses.emplace_back(ReadKeyPress(name, durations, learnedPress, learned));
    g_keyTwins.push_back(MakeToggleTwin(durations.first(press.frameLength)));
    g_keySampleOffsets.push_back(static_cast<std::uint32_t>(g_samplePool.size()));
    ++g_nKeyCount;
    ++g_libraryGeneration;
}

void RemoveKey(int k) {
    g_keyNames.erase(g_keyNames.begin() + k);
    --g_nKeyCount;
    auto first = g_samplePool.begin() + g_keySampleOffsets[k];
    g_samplePool.erase(first, first + g_keySampleCounts[k]);
    g_keySampleCounts.erase(g_keySampleCounts.begin() + k);
    g_keyTwins.erase(g_keyTwins.begin() + k);
    g_keyPresses.erase(g_keyPresses.begin() + k);
    g_keyLearnedPresses.erase(g_keyLearnedPresses.begin() + k);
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

std::span<const std::uint32_t> KeyFrame(int k) {
    std::span<const std::uint32_t> samples = KeySamples(k);
    if (!g_bPresses || static_cast<std::size_t>(k) >= g_keyPresses.size())
        return samples;
    return samples.first(std::min(samples.size(), g_keyPresses[k].frameLength));
}

std::uint64_t KeyLibraryGeneration() {
    return g_libraryGeneration;
}
