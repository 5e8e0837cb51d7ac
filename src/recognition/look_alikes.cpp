#include "recognition/look_alikes.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "keys/key_library.h"
#include "recognition/key_matcher.h"

namespace {

// The smallest error, over every place where `samples` lies wholly inside `train`, of the
// largest sample error at that place: the samples agree with that stretch of the train under
// every tolerance above it. Infinity when the samples are longer than the train or empty.
float SmallestLargestError(std::span<const std::uint32_t> samples,
                           std::span<const std::uint32_t> train) {
    float smallest = INFINITY;
    if (samples.empty() || samples.size() > train.size())
        return smallest;
    // A press of the shorter key is told from the beginning of the longer one by the silence
    // after it (the recognition worker waits for it), except with whole bursts.
    const bool prefixApart = g_bPresses && samples.size() < train.size();
    for (std::size_t end = samples.size() + (prefixApart ? 1 : 0); end <= train.size(); ++end) {
        const std::uint32_t* stretch = train.data() + (end - samples.size());
        float largest = 0;
        for (std::size_t i = samples.size(); i-- > 0 && largest < smallest;)
            largest = std::max(largest, SampleError(samples[i], stretch[i]));
        smallest = std::min(smallest, largest);
    }
    return smallest;
}

// The largest whole tolerance under which keys a and b are told apart: a tolerance matches a
// stretch when it is above every sample error there, in either direction.
int ApartUpTo(int a, int b) {
    const float closest = std::min(SmallestLargestError(KeyFrame(a), KeyFrame(b)),
                                   SmallestLargestError(KeyFrame(b), KeyFrame(a)));
    constexpr float kAlwaysApart = 1000;
    return static_cast<int>(std::floor(std::min(closest, kAlwaysApart)));
}

}  // namespace

std::string ApartText(int apartUpTo) {
    // At 0 % nothing is recognised at all.
    if (apartUpTo <= 0)
        return "no tolerance tells them apart";
    return "below " + std::to_string(apartUpTo + 1) + " % they are told apart";
}

std::optional<LookAlike> ClosestKey(int k) {
    std::optional<LookAlike> closest;
    for (int other = 0; other < g_nKeyCount; ++other) {
        if (other == k || g_keySampleCounts[other] == 0)
            continue;
        const int apart = ApartUpTo(k, other);
        if (!closest || apart < closest->apartUpTo)
            closest = LookAlike{k, other, apart};
    }
    return closest;
}

std::vector<LookAlike> LookAlikesAt(int tolerance) {
    std::vector<LookAlike> pairs;
    for (int a = 0; a < g_nKeyCount; ++a)
        for (int b = a + 1; b < g_nKeyCount; ++b)
            if (const int apart = ApartUpTo(a, b); tolerance > apart)
                pairs.push_back({a, b, apart});
    return pairs;
}

std::optional<int> ToleranceTellingAllApart() {
    std::optional<int> all;
    for (int a = 0; a < g_nKeyCount; ++a)
        for (int b = a + 1; b < g_nKeyCount; ++b)
            if (const int apart = ApartUpTo(a, b); !all || apart < *all)
                all = apart;
    return all;
}

std::string LookAlikeNote(int k, int tolerance) {
    std::optional<LookAlike> closest = ClosestKey(k);
    if (!closest || tolerance <= closest->apartUpTo)
        return {};
    return "Looks like \"" + g_keyNames[closest->other] + "\" at " + std::to_string(tolerance) +
           " %: " + ApartText(closest->apartUpTo);
}
