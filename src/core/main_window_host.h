#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The info panel's six values, in the order the main window sets them.
struct InfoTexts {
    std::string entryName;
    std::string keyName;
    std::string groupName;
    std::string command;
    std::string portData;
    std::string window;
};

class MainWindowHost {
  public:
    virtual ~MainWindowHost() = default;
    // Called on the capture thread when the line changes while the indicator is idle.
    virtual bool IsIndicatorActive() = 0;
    virtual void StartIndicatorBlink() = 0;
    // Called on the recognition thread after a key ran: the six texts and their colour flag.
    virtual void SetInfoTexts(const InfoTexts& texts, int colourFlag) = 0;
    // Called on the recognition thread instead when the recognised key has no entry in the active
    // group (groupName, empty without groups): texts hold the key's name only.
    virtual void KeyWithoutEntry(const InfoTexts& texts, const std::string& /*groupName*/,
                                 int colourFlag) {
        SetInfoTexts(texts, colourFlag);
    }
    // Called on the recognition thread when an entry's group action made the group at this
    // position, named so, the active group (g_nActiveGroup holds it already).
    virtual void GroupSelected(int /*group*/, const std::string& /*groupName*/) {}
    // Starts the repeat-delay timer; when it fires, the host clears g_bRepeatDelayActive.
    virtual void StartRepeatDelayTimer(int milliseconds) = 0;
    // Called on the recognition thread when a burst (durations between silences of at least
    // 120 ms) matched no key: how many durations it held and how long it lasted, in
    // microseconds.
    virtual void BurstUnmatched(std::size_t /*durations*/, std::uint64_t /*micros*/) {}
    // Called from any thread when a receiver was opened, could not be opened or failed: the
    // window shows ReceiverProblem() from then on.
    virtual void ReceiverChanged() {}
};

// The main window, set at start-up by the desktop program (null in the CLI); called by the capture
// thread (the indicator, the receiver) and the recognition worker (the info texts, the repeat
// delay).
extern MainWindowHost* g_pMainDialog;
