#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/application_launcher.h"
#include "core/clock.h"
#include "core/keyboard_injector.h"
#include "core/main_window_host.h"
#include "core/message_host.h"
#include "core/parallel_port_device.h"
#include "core/window_finder.h"
#include "platform/system_file_store.h"

// Host implementations for tests: they record what the engine asks of them and answer from a
// script. Every method may be called from any thread.

class RecordingMessages : public MessageHost {
  public:
    MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons,
                              MessageIcon icon) override;
    std::vector<std::string> Texts();
    std::vector<MessageIcon> Icons();
    void Clear();
    // The texts so far; they are forgotten, with their icons.
    std::vector<std::string> TakeTexts();
    // Answers given to the next questions, in order; when empty, Ok / Yes.
    void ScriptAnswers(std::deque<MessageAnswer> answers);
    // Called with each text while its message is "open", before it is answered (a signal
    // arriving while a box is shown, say).
    std::function<void(const std::string& text)> whenShown;

  private:
    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<MessageIcon> icons_;
    std::deque<MessageAnswer> answers_;
};

class RecordingMainWindow : public MainWindowHost {
  public:
    bool IsIndicatorActive() override { return indicatorActive; }
    void StartIndicatorBlink() override {
        indicatorActive = true;
        ++blinkCount;
    }
    void SetInfoTexts(const InfoTexts& texts, int colourFlag) override;
    // Records "Play in Media", then shows the texts as every window does.
    void KeyWithoutEntry(const InfoTexts& texts, const std::string& groupName,
                         int colourFlag) override;
    void StartRepeatDelayTimer(int milliseconds) override;
    void BurstUnmatched(std::size_t durations, std::uint64_t micros) override;

    std::vector<InfoTexts> Infos();
    std::vector<std::string> KeysWithoutEntry();
    // "67 durations, 67500 us" for each burst that matched no key.
    std::vector<std::string> UnmatchedBursts();
    std::vector<int> ColourFlags();
    std::vector<int> TimerStarts();

    std::atomic<bool> indicatorActive{false};
    std::atomic<int> blinkCount{0};

  private:
    std::mutex mutex_;
    std::vector<InfoTexts> infos_;
    std::vector<int> colours_;
    std::vector<int> timerStarts_;
    std::vector<std::string> unmatched_;
    std::vector<std::string> withoutEntry_;
};

// Records every action as one line of text: "key 17 down", "find class=X title=*",
// "activate 7", "open PATH", "port load 888", "port write 888 5", "port read 888".
class RecordingActions : public KeyboardInjector,
                         public WindowFinder,
                         public ApplicationLauncher,
                         public ParallelPortDevice {
  public:
    void SendKeyEvent(std::uint32_t virtualKey, bool release) override;
    WindowId FindTopWindow(const std::string* windowClass, const std::string* title) override;
    bool ActivateWindow(WindowId window) override;
    LaunchOutcome OpenFile(const std::string& path) override;
    bool CanOpenFirstPort() override;
    bool Probe() override { return portProbes; }
    bool Load(std::uint16_t baseAddress) override;
    std::uint8_t ReadData(std::uint16_t address) override;
    void WriteData(std::uint16_t address, std::uint8_t value) override;

    std::vector<std::string> Log();
    void ClearLog();

    // Script: windows that exist (class, title) -> id; the launcher's result; the port.
    std::map<std::pair<std::string, std::string>, WindowId> windows;
    bool activationSucceeds = true;
    LaunchOutcome openResult = LaunchOutcome::Opened;
    bool portPresent = true;
    bool portProbes = true;
    bool portLoads = true;
    std::uint8_t portValue = 0;

  private:
    void Append(std::string line);
    std::mutex mutex_;
    std::vector<std::string> log_;
};

class FakeClock : public Clock {
  public:
    std::int64_t Counter() override { return counter; }
    std::int64_t Frequency() override { return frequency; }
    std::atomic<std::int64_t> counter{0};
    std::atomic<std::int64_t> frequency{1000000};
};

// Resets the program state and installs recording hosts; removes them again at the end.
class HostFixture {
  public:
    HostFixture();
    ~HostFixture();
    RecordingMessages messages;
    RecordingMainWindow mainWindow;
    RecordingActions actions;
    FakeClock clock;
    SystemFileStore files;
};
