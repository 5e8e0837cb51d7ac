#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/main_window_host.h"
#include "core/message_host.h"

// The host for a terminal: messages go to standard error with their exact text, the info panel
// becomes one line per executed entry on standard output.

class TerminalMessages : public MessageHost {
  public:
    MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons,
                              MessageIcon icon) override;
};

// Ends the repeat delay after its time: on the wall clock, or on a recording's own clock when a
// recording is replayed as fast as the engine takes it.
class RepeatDelayTimer {
  public:
    explicit RepeatDelayTimer(bool recordingClock);
    ~RepeatDelayTimer();
    void Start(int milliseconds);
    // Recording clock only: the recording has reached this time; fires the timer when due.
    void AdvanceTo(std::uint64_t recordingMicros);

  private:
    void RunWallClock();

    bool recordingClock_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> pending_{false};
    bool stopping_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<std::uint64_t> recordingNow_{0};
    std::uint64_t recordingDeadline_ = 0;
    std::thread thread_;
};

class TerminalMainWindow : public MainWindowHost {
  public:
    // verbose: bursts that matched no key are told on standard error.
    TerminalMainWindow(RepeatDelayTimer& timer, bool verbose) : timer_(timer), verbose_(verbose) {}
    bool IsIndicatorActive() override { return false; }
    void StartIndicatorBlink() override {}
    void SetInfoTexts(const InfoTexts& texts, int colourFlag) override;
    void KeyWithoutEntry(const InfoTexts& texts, const std::string& groupName,
                         int colourFlag) override;
    // "Group: NAME" on standard error.
    void GroupSelected(int group, const std::string& groupName) override;
    void StartRepeatDelayTimer(int milliseconds) override { timer_.Start(milliseconds); }
    void BurstUnmatched(std::size_t durations, std::uint64_t micros) override;

  private:
    RepeatDelayTimer& timer_;
    bool verbose_;
};
