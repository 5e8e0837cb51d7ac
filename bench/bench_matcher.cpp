// FindMatchingKey over 100 learned NEC keys of 67 durations, window of up to 5000 durations,
// measured per received duration; argument 1 with the best of the agreeing keys, 0 with the
// first in key order (--exact). BM_ToggleStream: 100 RC-6 keys of a media-PC remote, each with
// a toggle twin, pressed with the toggle flipping at every press; argument 1 with the twins, 0
// without (--exact). BM_OverlappingStream: keys that agree with each other's presses (short
// trains that are the tails of longer ones, codes whose one and zero differ by 1.5x), so that
// most recognitions compare several agreeing keys.

#include <benchmark/benchmark.h>
#include <mutex>

#include <random>

#include "capture/program_reset.h"
#include "core/library_lock.h"
#include "core/recognition_window.h"
#include "keys/key_library.h"
#include "keys/rc6_code.h"
#include "nec/nec_encoder.h"
#include "recognition/key_matcher.h"
#include "recognition/recognition_worker.h"

namespace {

constexpr int kKeys = 100;

void LearnNecRemote() {
    ResetProgramState();
    std::unique_lock lock(g_libraryLock);
    for (int k = 0; k < kKeys; ++k)
        AppendKey("K" + std::to_string(k), NecFrame(0x20, static_cast<std::uint8_t>(k)));
}

// Presses of random keys with 10 % jitter, 40 ms apart, some followed by repeat codes.
std::vector<std::uint32_t> RealisticStream(std::mt19937& random) {
    std::vector<std::uint32_t> stream;
    while (stream.size() < 200000) {
        stream.push_back(40000);
        auto frame =
            Jitter(NecFrame(0x20, static_cast<std::uint8_t>(random() % kKeys)), 10, random);
        stream.insert(stream.end(), frame.begin(), frame.end());
        for (unsigned r = random() % 3; r > 0; --r) {
            stream.push_back(40000);
            auto repeat = Jitter(NecRepeat(), 10, random);
            stream.insert(stream.end(), repeat.begin(), repeat.end());
        }
    }
    return stream;
}

// Runs the stream through the window as the recognition worker does; returns recognitions.
int Recognise(const std::vector<std::uint32_t>& stream, benchmark::State& state) {
    int recognised = 0;
    std::shared_lock lock(g_libraryLock);
    for (auto _ : state) {
        for (std::uint32_t duration : stream) {
            g_recogWindow.PushBack(duration);
            if (g_recogWindow.Size() > RecognitionWindow::kCapacity)
                g_recogWindow.PopFront();
            if (FindMatchingKey(g_recogWindow.Durations())) {
                ++recognised;
                g_recogWindow.Clear();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
    state.counters["ns_per_duration"] =
        benchmark::Counter(static_cast<double>(state.iterations() * stream.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
    return recognised;
}

void BM_RealisticStream(benchmark::State& state) {
    LearnNecRemote();
    g_bBestOfAgreeingKeys = static_cast<int>(state.range(0));
    std::mt19937 random(1);
    std::vector<std::uint32_t> stream = RealisticStream(random);
    int recognised = Recognise(stream, state);
    state.counters["recognised"] = recognised;
    g_bBestOfAgreeingKeys = 1;
}

// A pulse-distance frame whose one (840 us) and zero (560 us) spaces differ by 1.5x.
std::vector<std::uint32_t> CloseFrame(std::uint32_t code) {
    std::vector<std::uint32_t> frame = {9000, 4500};
    for (int bit = 31; bit >= 0; --bit) {
        frame.push_back(560);
        frame.push_back(code >> bit & 1 ? 840 : 560);
    }
    frame.push_back(560);
    return frame;
}

void BM_OverlappingStream(benchmark::State& state) {
    ResetProgramState();
    std::vector<std::vector<std::uint32_t>> trains;
    for (int k = 0; k < kKeys / 2; ++k) {
        trains.push_back(CloseFrame(0x00FF0000u | static_cast<std::uint32_t>(k)));
        // The last 40 durations of the key before: a tail of its train.
        trains.push_back(std::vector<std::uint32_t>(trains.back().end() - 40, trains.back().end()));
    }
    {
        std::unique_lock lock(g_libraryLock);
        for (std::size_t k = 0; k < trains.size(); ++k)
            AppendKey("K" + std::to_string(k), trains[trains.size() - 1 - k]);  // tails first
    }
    g_bBestOfAgreeingKeys = static_cast<int>(state.range(0));
    std::mt19937 random(1);
    std::vector<std::uint32_t> stream;
    while (stream.size() < 200000) {
        stream.push_back(40000);
        auto frame = Jitter(trains[random() % trains.size()], 10, random);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    int recognised = Recognise(stream, state);
    state.counters["recognised"] = recognised;
    g_bBestOfAgreeingKeys = 1;
}

// Keys that share their newest 60 durations and differ only in their oldest 7; the stream keeps
// every key comparing its 60 shared samples before the first disagreement.
void BM_AdversarialStream(benchmark::State& state) {
    ResetProgramState();
    {
        std::unique_lock lock(g_libraryLock);
        for (int k = 0; k < kKeys; ++k) {
            std::vector<std::uint32_t> durations(67, 562);
            for (int i = 0; i < 7; ++i)
                durations[i] = 20000 + 1000 * k + i;
            AppendKey("K" + std::to_string(k), durations);
        }
    }
    std::vector<std::uint32_t> stream(200000, 562);
    Recognise(stream, state);
}

}  // namespace

Rc6Frame MediaPcFrame(int command, bool toggle) {
    return {6, false, 0x800F0400u | (toggle ? kMode6AToggleBit : 0u) | std::uint32_t(command)};
}

void BM_ToggleStream(benchmark::State& state) {
    ResetProgramState();
    {
        std::unique_lock lock(g_libraryLock);
        for (int k = 0; k < kKeys; ++k)
            AppendKey("K" + std::to_string(k), EncodeRc6(MediaPcFrame(k, k % 2 == 0)));
    }
    g_bToggleTwins = static_cast<int>(state.range(0));
    std::mt19937 random(1);
    std::vector<std::uint32_t> stream;
    for (bool toggle = false; stream.size() < 200000; toggle = !toggle) {
        stream.push_back(40000);
        auto frame = Jitter(EncodeRc6(MediaPcFrame(random() % kKeys, toggle)), 10, random);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    int recognised = Recognise(stream, state);
    state.counters["recognised"] = recognised;
    g_bToggleTwins = 1;
}

BENCHMARK(BM_RealisticStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlappingStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToggleStream)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdversarialStream)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
