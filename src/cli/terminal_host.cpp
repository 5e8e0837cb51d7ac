#include "cli/terminal_host.h"

#include <cstdio>

#include "cli/terminal_text.h"
#include "core/main_window_host.h"
#include "core/message_host.h"
#include "recognition/recognition_worker.h"
#include "shared/output_lines.h"

MessageAnswer TerminalMessages::ShowMessage(const std::string& text, MessageButtons buttons,
                                            MessageIcon) {
    // Line breaks are part of some messages; other control characters come from the data.
    std::fprintf(stderr, "%s\n", EscapeControlsKeepingLines(text).c_str());
    std::fflush(stderr);
    return DefaultAnswer(buttons);
}

RepeatDelayTimer::RepeatDelayTimer(bool recordingClock) : recordingClock_(recordingClock) {
    if (!recordingClock_)
        thread_ = std::thread([this] { RunWallClock(); });
}

RepeatDelayTimer::~RepeatDelayTimer() {
    {
        // Set under the mutex, so the thread cannot miss it between testing stopping_ and starting
        // to wait.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void RepeatDelayTimer::Start(int milliseconds) {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // The recording counts in microseconds: a delay of 250 ms started at 1000000 ends at
        // 1250000. A negative delay counts as 0, as the unsigned value would otherwise become
        // huge.
        recordingDeadline_ =
            recordingNow_ + std::uint64_t(milliseconds < 0 ? 0 : milliseconds) * 1000;
    }
    changed_.notify_all();
}

void RepeatDelayTimer::AdvanceTo(std::uint64_t recordingMicros) {
    recordingNow_.store(recordingMicros, std::memory_order_relaxed);
    // The common case, once per edge of a fast replay: nothing to fire.
    if (!pending_.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(mutex_);
    if (pending_ && recordingNow_ >= recordingDeadline_) {
        pending_ = false;
        g_bRepeatDelayActive = 0;
    }
}

void RepeatDelayTimer::RunWallClock() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!pending_) {
            changed_.wait(lock);
            continue;
        }
        // Start can move deadline_ during the wait, so a timeout counts only if the deadline as it
        // stands now has passed.
        if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline_ && pending_) {
            pending_ = false;
            g_bRepeatDelayActive = 0;
        }
    }
}

void TerminalMainWindow::SetInfoTexts(const InfoTexts& texts, int) {
    std::string line = EscapeControls(texts.entryName);
    // An empty text still gets its tab, so the six columns keep their places.
    for (const std::string* text :
         {&texts.keyName, &texts.groupName, &texts.command, &texts.portData, &texts.window})
        line += "\t" + EscapeControls(*text);
    std::printf("%s\n", line.c_str());
    FinishOutputLine();
}

void TerminalMainWindow::KeyWithoutEntry(const InfoTexts& texts, const std::string& groupName,
                                         int) {
    std::string line = EscapeControls(texts.keyName) + ": no entry";
    if (!groupName.empty())
        line += " in group " + EscapeControls(groupName);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void TerminalMainWindow::GroupSelected(int, const std::string& groupName) {
    std::fprintf(stderr, "Group: %s\n", EscapeControls(groupName).c_str());
    std::fflush(stderr);
}

void TerminalMainWindow::BurstUnmatched(std::size_t durations, std::uint64_t micros) {
    if (!verbose_)
        return;
    std::fprintf(stderr, "no key: %zu durations in %.1f ms\n", durations,
                 static_cast<double>(micros) / 1000);
    std::fflush(stderr);
}
