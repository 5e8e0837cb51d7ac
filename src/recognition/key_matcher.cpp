#include "recognition/key_matcher.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/debug_trace.h"
#include "keys/key_library.h"
#include "settings/settings_in_force.h"

std::atomic<int> g_bBestOfAgreeingKeys{1};

namespace {

constexpr std::uint64_t kDifferenceLimit = std::uint64_t{1} << 32;

bool ErrorBelowTolerance(float error, int tolerance) {
    return static_cast<float>(tolerance) > error;
}

bool DifferenceMatches(std::uint64_t difference, std::uint32_t learned, int tolerance) {
    long double error = static_cast<long double>(difference) * 100.0L /
                        static_cast<long double>(static_cast<std::int32_t>(learned));
    return ErrorBelowTolerance(static_cast<float>(error), tolerance);
}

// The first difference in [0, 2^32) whose match result is `wanted`, given that the results are
// monotone; 2^32 when there is none.
std::uint64_t FirstDifferenceWith(bool wanted, std::uint32_t learned, int tolerance) {
    std::uint64_t low = 0, high = kDifferenceLimit;
    while (low < high) {
        std::uint64_t middle = low + (high - low) / 2;
        if (DifferenceMatches(middle, learned, tolerance) == wanted)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// A twin that takes part in matching: key `key`'s twin, its bounds from `offset` on.
struct TwinBounds {
    int key = 0;
    std::size_t offset = 0;
    std::size_t count = 0;
};

// Bounds of every learned sample and of every twin in use, for one tolerance, rebuilt when the
// library or the tolerance changes. Only the matcher uses it. Each thread that matches keeps its
// own (in practice the recognition worker alone), so a match takes no lock besides the
// library's.
// Where each key's bounds lie, with its newest sample's bounds beside it: most keys are ruled
// out by the newest duration alone, without reaching into the pool.
struct KeyBounds {
    std::size_t offset = 0;
    std::size_t count = 0;
    SampleBounds newest{0, 0xFFFFFFFFu, true};
};

struct BoundsCache {
    std::vector<SampleBounds> bounds;
    std::vector<KeyBounds> keys;  // in key order
    std::vector<SampleBounds> twinBounds;
    std::vector<TwinBounds> twins;  // in key order
    std::uint64_t generation = ~std::uint64_t{0};
    std::size_t poolSize = 0;
    int tolerance = 0;
    int presses = 1;
};

thread_local BoundsCache g_boundsCache;

// The innermost loop of every search, kept inline in each of its callers.
[[gnu::always_inline]] inline bool BoundsMatch(const SampleBounds* samples, std::size_t n,
                                               std::span<const std::uint32_t> window) {
    std::size_t w = window.size();
    if (n == 0 || w < n)
        return false;
    const std::uint32_t* received = window.data() + (w - n);
    for (std::size_t i = n; i-- > 0;) {
        if (!samples[i].Contains(received[i]))
            return false;
    }
    return true;
}

bool KeyMatchesWithBounds(int k, std::span<const std::uint32_t> window,
                          const std::vector<SampleBounds>& bounds) {
    return BoundsMatch(bounds.data() + g_keySampleOffsets[k], KeyFrame(k).size(), window);
}

// Whether another key's learned durations match the twin of key k.
bool TwinEqualsAnotherKey(int k, std::span<const std::uint32_t> twin,
                          const std::vector<SampleBounds>& bounds) {
    for (int other = 0; other < g_nKeyCount; ++other) {
        if (other != k && KeyFrame(other).size() == twin.size() &&
            KeyMatchesWithBounds(other, twin, bounds))
            return true;
    }
    return false;
}

void RefreshTwins(BoundsCache& cache, int tolerance) {
    cache.twinBounds.clear();
    cache.twins.clear();
    for (int k = 0; k < g_nKeyCount && k < static_cast<int>(g_keyTwins.size()); ++k) {
        if (!g_keyTwins[k] || g_keyTwins[k]->durations.empty())
            continue;
        const std::vector<std::uint32_t>& twin = g_keyTwins[k]->durations;
        if (TwinEqualsAnotherKey(k, twin, cache.bounds))
            continue;
        cache.twins.push_back({k, cache.twinBounds.size(), twin.size()});
        for (std::uint32_t duration : twin)
            cache.twinBounds.push_back(ComputeSampleBounds(duration, tolerance));
    }
}

void RefreshBounds(BoundsCache& cache, int tolerance) {
    std::uint64_t generation = KeyLibraryGeneration();
    if (cache.generation == generation && cache.tolerance == tolerance &&
        cache.poolSize == g_samplePool.size() && cache.presses == g_bPresses)
        return;
    cache.bounds.resize(g_samplePool.size());
    for (std::size_t i = 0; i < g_samplePool.size(); ++i)
        cache.bounds[i] = ComputeSampleBounds(g_samplePool[i], tolerance);
    cache.keys.assign(static_cast<std::size_t>(g_nKeyCount), KeyBounds{});
    for (int k = 0; k < g_nKeyCount; ++k) {
        KeyBounds& key = cache.keys[static_cast<std::size_t>(k)];
        key.offset = g_keySampleOffsets[k];
        key.count = KeyFrame(k).size();
        if (key.count > 0)
            key.newest = cache.bounds[key.offset + key.count - 1];
    }
    RefreshTwins(cache, tolerance);
    cache.generation = generation;
    cache.tolerance = tolerance;
    cache.poolSize = g_samplePool.size();
    cache.presses = g_bPresses;
}

void WriteComparisonHeader(int i, std::uint32_t keyPoint, std::size_t samplePoint) {
    char text[128];
    std::snprintf(text, sizeof text, "count = %d, key_point = %u , sample_point = %zu      ", i,
                  keyPoint, samplePoint);
    g_debugFile.Write(text);
}

void WriteWindowDump(std::span<const std::uint32_t> window) {
    std::string dump = " X \ndump =  ";
    for (std::uint32_t duration : window)
        dump += std::to_string(duration) + "  ";
    dump += " \n";
    g_debugFile.Write(dump);
}

// The comparison of one key, newest sample first, with the debug trace.
bool KeyMatchesTraced(int k, std::span<const std::uint32_t> window) {
    std::span<const std::uint32_t> samples = KeyFrame(k);
    std::size_t n = samples.size(), w = window.size();
    if (n == 0 || w < n)
        return false;
    for (std::size_t i = n; i-- > 0;) {
        WriteComparisonHeader(static_cast<int>(i),
                              g_keySampleOffsets[k] + static_cast<std::uint32_t>(i), w - n + i);
        if (!SampleMatches(samples[i], window[w - n + i])) {
            WriteWindowDump(window);
            return false;
        }
        g_debugFile.Write("\n");
    }
    return true;
}

std::optional<int> FindMatchingLearnedKey(std::span<const std::uint32_t> window,
                                          const BoundsCache& cache) {
    if (g_bDebugMode) {
        for (int k = 0; k < g_nKeyCount; ++k) {
            g_debugFile.Write("*** Checking for key = " + g_keyNames[k] + " ****\n");
            if (KeyMatchesTraced(k, window))
                return k;
        }
        return std::nullopt;
    }
    if (window.empty())
        return std::nullopt;
    const std::uint32_t newest = window.back();
    for (std::size_t k = 0; k < cache.keys.size(); ++k) {
        const KeyBounds& key = cache.keys[k];
        if (key.newest.Contains(newest) &&
            BoundsMatch(cache.bounds.data() + key.offset, key.count, window))
            return static_cast<int>(k);
    }
    return std::nullopt;
}

// The largest relative error of key k's samples against the newest durations.
float LargestError(int k, std::span<const std::uint32_t> window) {
    std::span<const std::uint32_t> samples = KeyFrame(k);
    const std::uint32_t* received = window.data() + (window.size() - samples.size());
    float largest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        largest = std::max(largest, SampleError(samples[i], received[i]));
    return largest;
}

// Whether key a fits the window better than key b, both agreeing: more samples, then the
// smaller largest error, then the lower index.
bool FitsBetter(int a, int b, std::span<const std::uint32_t> window) {
    const std::size_t lengthA = KeyFrame(a).size(), lengthB = KeyFrame(b).size();
    if (lengthA != lengthB)
        return lengthA > lengthB;
    const float errorA = LargestError(a, window), errorB = LargestError(b, window);
    if (errorA != errorB)
        return errorA < errorB;
    return a < b;
}

// The best of the keys that agree with the window, given the first of them in key order. The
// keys after it are compared by their bounds, without trace lines.
int BestAgreeingKey(int first, std::span<const std::uint32_t> window, const BoundsCache& cache) {
    int best = first;
    const std::uint32_t newest = window.back();
    for (std::size_t k = static_cast<std::size_t>(first) + 1; k < cache.keys.size(); ++k) {
        const KeyBounds& key = cache.keys[k];
        if (key.newest.Contains(newest) &&
            BoundsMatch(cache.bounds.data() + key.offset, key.count, window) &&
            FitsBetter(static_cast<int>(k), best, window))
            best = static_cast<int>(k);
    }
    return best;
}

std::optional<int> FindMatchingTwin(std::span<const std::uint32_t> window,
                                    const BoundsCache& cache) {
    for (const TwinBounds& twin : cache.twins) {
        if (twin.key < g_nKeyCount &&
            BoundsMatch(cache.twinBounds.data() + twin.offset, twin.count, window))
            return twin.key;
    }
    return std::nullopt;
}

}  // namespace

float SampleError(std::uint32_t learned, std::uint32_t received) {
    std::uint32_t difference = learned > received ? learned - received : received - learned;
    long double error = static_cast<long double>(difference) * 100.0L /
                        static_cast<long double>(static_cast<std::int32_t>(learned));
    return static_cast<float>(error);
}

bool SampleMatches(std::uint32_t learned, std::uint32_t received) {
    float error = SampleError(learned, received);
    if (g_bDebugMode) {
        char text[160];
        std::snprintf(text, sizeof text, "%u              %u              %g             ", learned,
                      received, static_cast<double>(error));
        g_debugFile.Write(text);
    }
    return ErrorBelowTolerance(error, g_nErrorTolerance);
}

SampleBounds ComputeSampleBounds(std::uint32_t learned, int tolerance) {
    const SampleBounds none{0, 0xFFFFFFFFu, true};
    const SampleBounds all{0, 0xFFFFFFFFu, false};
    std::int32_t signedLearned = static_cast<std::int32_t>(learned);
    if (signedLearned == 0)
        return none;  // the error is infinite or undefined
    // A positive learned sample matches the differences below a limit; one above 2^31 reads as
    // negative, its error is never positive and falls with the difference, so it matches the
    // differences from a limit on.
    bool matchesBelowLimit = signedLearned > 0;
    std::uint64_t limit = FirstDifferenceWith(!matchesBelowLimit, learned, tolerance);
    if (limit == 0)
        return matchesBelowLimit ? none : all;
    if (limit == kDifferenceLimit)
        return matchesBelowLimit ? all : none;
    // The durations closer than the limit: learned +- (limit - 1), within the 32-bit range.
    std::uint64_t low = learned >= limit - 1 ? learned - (limit - 1) : 0;
    std::uint64_t high = std::min<std::uint64_t>(std::uint64_t{learned} + (limit - 1), 0xFFFFFFFFu);
    return {static_cast<std::uint32_t>(low), static_cast<std::uint32_t>(high - low),
            !matchesBelowLimit};
}

bool KeyMatches(int k, std::span<const std::uint32_t> window) {
    if (g_bDebugMode)
        return KeyMatchesTraced(k, window);
    RefreshBounds(g_boundsCache, g_nErrorTolerance);
    return KeyMatchesWithBounds(k, window, g_boundsCache.bounds);
}

std::optional<KeyMatch> FindKeyMatch(std::span<const std::uint32_t> window) {
    RefreshBounds(g_boundsCache, g_nErrorTolerance);
    std::optional<int> key = FindMatchingLearnedKey(window, g_boundsCache);
    if (key && g_bBestOfAgreeingKeys) {
        const int best = BestAgreeingKey(*key, window, g_boundsCache);
        if (best != *key && g_bDebugMode)
            g_debugFile.Write("*** Key = " + g_keyNames[best] + " fits better than " +
                              g_keyNames[*key] + " ****\n");
        return KeyMatch{best, false};
    }
    if (key)
        return KeyMatch{*key, false};
    if (g_boundsCache.twins.empty() || !g_bToggleTwins)
        return std::nullopt;
    key = FindMatchingTwin(window, g_boundsCache);
    if (!key)
        return std::nullopt;
    if (g_bDebugMode)
        g_debugFile.Write("*** Key = " + g_keyNames[*key] +
                          " matched by its other toggle state ****\n");
    return KeyMatch{*key, true};
}

std::optional<int> FindMatchingKey(std::span<const std::uint32_t> window) {
    std::optional<KeyMatch> match = FindKeyMatch(window);
    return match ? std::optional<int>(match->key) : std::nullopt;
}

bool ToggleTwinInUse(int k) {
    RefreshBounds(g_boundsCache, g_nErrorTolerance);
    return std::any_of(g_boundsCache.twins.begin(), g_boundsCache.twins.end(),
                       [k](const TwinBounds& twin) { return twin.key == k; });
}

std::string ToggleTwinNote(int k) {
    if (k >= static_cast<int>(g_keyTwins.size()) || !g_keyTwins[k])
        return {};
    std::string note = DescribeRemoteCode(g_keyTwins[k]->learned);
    if (g_keyTwins[k]->durations.empty())
        return note + ": no toggle bit";
    if (!ToggleTwinInUse(k))
        return note + ": its other toggle state is another key's";
    return note + ": answers both toggle states";
}
