#include "capture/learning.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <vector>

#include "capture/recognition_thread.h"
#include "commands/command_table.h"
#include "core/message_host.h"
#include "core/recognition_window.h"
#include "core/text_rules.h"
#include "keys/key_library.h"
#include "keys/key_names.h"
#include "keys/key_views.h"
#include "keys/press_shape.h"
#include "recognition/key_matcher.h"
#include "settings/settings_in_force.h"

std::mutex g_csLearn;
std::deque<std::uint32_t> g_learnQueue;
std::atomic<int> g_nEdgeCount{0};
std::atomic<int> g_bLearning{0};

namespace {

std::size_t LearnQueueSize() {
    std::lock_guard lock(g_csLearn);
    return g_learnQueue.size();
}

// Whether every duration of `received` is within the tolerance in force of `learned`.
bool AgreesWith(std::span<const std::uint32_t> learned, std::span<const std::uint32_t> received) {
    if (learned.size() != received.size())
        return false;
    for (std::size_t i = 0; i < learned.size(); ++i)
        if (!ComputeSampleBounds(learned[i], g_nErrorTolerance).Contains(received[i]))
            return false;
    return true;
}

// The name of the key learned before from the same button (or from its other toggle state):
// the matcher takes the new frame for that key, and would take that key's frame for the new one.
// Two buttons that merely look alike are not the same: only one of them answers the other.
std::optional<std::string> KeyAnsweringFrame(std::span<const std::uint32_t> frame) {
    std::shared_lock lock(g_libraryLock);
    std::optional<KeyMatch> match = FindKeyMatch(frame);
    if (!match)
        return std::nullopt;
    std::span<const std::uint32_t> answered = KeyFrame(match->key);
    if (match->twin)
        answered = g_keyTwins[match->key]->durations;
    if (!AgreesWith(frame, answered))
        return std::nullopt;
    return g_keyNames[match->key];
}

void ShowLearningNote(const std::string& text) {
    KeyViews* views = GetKeyViews();
    if (!views || !views->ShowLearningNote(text))
        ShowMessage(text);
}

}  // namespace

// The durations of the changes counted since the reset, without the first (it measures the
// quiet time before the burst).
std::vector<std::uint32_t> CollectedBurst() {
    std::lock_guard lock(g_csLearn);
    // The capture thread raises the count after it appends, so the queue normally holds at least
    // that many; a change counted before New cleared the queue must not read past its end.
    std::size_t changes = std::min<std::size_t>(g_nEdgeCount, g_learnQueue.size());
    if (changes < 2)
        return {};
    return {g_learnQueue.begin() + 1, g_learnQueue.begin() + changes};
}

void OnNewKey() {
    g_bLearning = 1;
    {
        std::lock_guard lock(g_csRecog);
        g_recogQueue.clear();
    }
    {
        std::lock_guard lock(g_csLearn);
        g_learnQueue.clear();
    }
    g_nEdgeCount = 0;
}

bool OnAddKey(const std::string& nameText) {
    if (LearnQueueSize() < 2) {
        ShowMessage("No samples received, unable to add this key !");
        return false;
    }
    std::string name = TrimSpaces(nameText);
    if (std::string problem = CheckNewKeyName(name); !problem.empty()) {
        ShowMessage(problem);
        return false;
    }
    std::vector<std::uint32_t> burst = CollectedBurst();
    if (burst.empty()) {
        ShowMessage("No samples received, unable to add this key !");
        return false;
    }
    // The key keeps what one tap sends; the press it was learned from tells its repeats.
    std::span<const std::uint32_t> press = burst, frame = burst;
    if (g_bPresses) {
        const PressShape shape = ReadPress(burst);
        press = press.first(shape.pressLength);
        frame = frame.first(shape.frameLength);
        if (std::optional<std::string> learned = KeyAnsweringFrame(frame)) {
            ShowLearningNote("This button is already learned as \"" + *learned + "\"");
            return false;
        }
    }
    if (std::string problem = CheckRoomForKey(); !problem.empty()) {
        ShowMessage(problem);
        return false;
    }
    {
        std::unique_lock lock(g_libraryLock);
        AppendKey(name, frame, press);
    }
    if (KeyViews* views = GetKeyViews())
        views->AppendKey(name, static_cast<std::uint32_t>(frame.size() + 1));
    g_bLearning = 0;
    g_bModified = 1;
    const int received = g_nEdgeCount - 1;  // the first change only ends the quiet time
    if (frame.size() == RecognitionWindow::kCapacity && received > static_cast<int>(frame.size()))
        ShowMessage("The burst held " + std::to_string(received) + " durations; \"" + name +
                        "\" keeps the first " + std::to_string(burst.size()) +
                        ", as many as recognition compares.",
                    MessageButtons::Ok, MessageIcon::Information);
    return true;
}

void ResetLearning() {
    {
        std::lock_guard lock(g_csLearn);
        g_learnQueue.clear();
    }
    g_nEdgeCount = 0;
    g_bLearning = 0;
}
