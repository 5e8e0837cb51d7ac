// Reads any bytes as a key file (Remote.dat). Checks that the key library's parallel members
// agree with each other and with the key views, and that the library written back and read again
// is the same library.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "keys/key_views.h"

namespace {

struct ShownKey {
    std::string name;
    std::uint32_t changeCount;
    bool operator==(const ShownKey&) const = default;
};

// Records what the library tells its views, in order, so that CheckLibrary can compare row k with
// key k. RemoveKey needs an index that is in range.
class ShownKeys : public KeyViews {
  public:
    void ClearKeys() override { keys.clear(); }
    void AppendKey(const std::string& name, std::uint32_t changeCount) override {
        keys.push_back({name, changeCount});
    }
    void RemoveKey(int k) override { keys.erase(keys.begin() + k); }
    std::vector<ShownKey> keys;
};

struct LibraryKey {
    std::string name;
    std::vector<std::uint32_t> durations;
    bool operator==(const LibraryKey&) const = default;
};

// The sizes are checked before the loops use them as bounds for the parallel arrays. It runs after
// each load, so it must hold for an empty library too: no names, no counts and the single offset
// 0.
void CheckLibrary(const ShownKeys& views) {
    const std::size_t count = g_keyNames.size();
    Require(g_nKeyCount >= 0 && static_cast<std::size_t>(g_nKeyCount) == count,
            "g_nKeyCount == g_keyNames.size()");
    Require(g_keySampleCounts.size() == count, "one sample count per key");
    Require(g_keySampleOffsets.size() == count + 1, "one offset per key and one at the end");
    Require(g_keySampleOffsets[0] == 0, "the first offset is 0");
    // Sample counts 3, 0 and 2 need offsets 0, 3, 3 and 5 and a pool of 5 durations; a key without
    // samples repeats the offset before it.
    for (std::size_t k = 0; k < count; ++k)
        Require(g_keySampleOffsets[k + 1] - g_keySampleOffsets[k] == g_keySampleCounts[k],
                "offsets are the running totals of the sample counts");
    Require(g_keySampleOffsets[count] == g_samplePool.size(), "the last offset ends the pool");
    for (const std::string& name : g_keyNames)
        Require(!name.empty() && name.find_first_of(" \n") == std::string::npos &&
                    !IsKeyFileKeyword(name),
                "a key name is one token that is not a keyword");
    Require(views.keys.size() == count, "the views show every key");
    // The views count changes, the library the durations between them: 3 durations lie between 4
    // changes, and a key without samples shows 1.
    for (std::size_t k = 0; k < count; ++k)
        Require(views.keys[k] == ShownKey{g_keyNames[k], g_keySampleCounts[k] + 1},
                "the views show each key's name and change count");
}

// Copies the names and durations out of the globals, because the second load replaces them and a
// span into the old pool could not be compared afterwards.
std::vector<LibraryKey> Library() {
    std::vector<LibraryKey> keys;
    for (int k = 0; k < g_nKeyCount; ++k) {
        const std::span<const std::uint32_t> samples = KeySamples(k);
        keys.push_back({g_keyNames[k], {samples.begin(), samples.end()}});
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the pointer handed to SetKeyViews stays valid after this call returns.
    static ShownKeys views;
    // The reader replaces the whole library and refills the views: nothing else to put back.
    const MessageLog& messages = StartRun();
    SetKeyViews(&views);
    // The result is not checked, since arbitrary bytes need not hold a key block; whatever was
    // read, the library must be consistent.
    LoadKeyFileBytes(AsText(data, size));
    CheckLibrary(views);
    Require(messages.texts.empty(), "a key file reads without a message");

    const std::vector<LibraryKey> read = Library();
    const std::string text = KeyFileText();
    Require(LoadKeyFileBytes(text) == KeyFileRead::Read, "the written file has a key block");
    CheckLibrary(views);
    Require(Library() == read, "the written file reads back to the same library");
    // The log is not restarted between the loads, so this covers both.
    Require(messages.texts.empty(), "the written file reads without a message");
    return 0;
}
