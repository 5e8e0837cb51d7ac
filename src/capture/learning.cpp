#include "capture/learning.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "capture/recognition_thread.h"
#include "commands/command_table.h"
#include "core/host.h"
#include "core/recognition_window.h"
#include "core/text_rules.h"
#include "keys/key_library.h"
#include "keys/key_names.h"
#include "keys/key_views.h"

std::mutex g_csLearn;
std::deque<std::uint32_t> g_learnQueue;
std::atomic<int> g_nEdgeCount{0};
std::atomic<int> g_bLearning{0};

namespace {

std::size_t LearnQueueSize() {
    std::lock_guard lock(g_csLearn);
    return g_learnQueue.size();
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
    {
        std::unique_lock lock(g_libraryLock);
        AppendKey(name, burst);
    }
    if (KeyViews* views = GetKeyViews())
        views->AppendKey(name, static_cast<std::uint32_t>(burst.size() + 1));
    g_bLearning = 0;
    g_bModified = 1;
    const int received = g_nEdgeCount - 1;  // the first change only ends the quiet time
    if (burst.size() == RecognitionWindow::kCapacity && received > static_cast<int>(burst.size()))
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
