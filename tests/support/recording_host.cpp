#include "support/recording_host.h"

#include "capture/program_reset.h"
#include "core/application_launcher.h"
#include "core/host.h"
#include "core/main_window_host.h"
#include "core/message_host.h"
#include "core/window_finder.h"

MessageAnswer RecordingMessages::ShowMessage(const std::string& text, MessageButtons buttons,
                                             MessageIcon icon) {
    {
        std::lock_guard lock(mutex_);
        texts_.push_back(text);
        icons_.push_back(icon);
    }
    // Called without the lock, because the hook may call Texts() or cause another message, and
    // locking the mutex twice in one thread would deadlock. The text is already recorded by then.
    if (whenShown)
        whenShown(text);
    std::lock_guard lock(mutex_);
    // Every message uses up one scripted answer, even one with only an Ok button. With two answers
    // scripted, the third message gets the default.
    if (!answers_.empty()) {
        MessageAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
}

std::vector<std::string> RecordingMessages::Texts() {
    std::lock_guard lock(mutex_);
    return texts_;
}

std::vector<MessageIcon> RecordingMessages::Icons() {
    std::lock_guard lock(mutex_);
    return icons_;
}

void RecordingMessages::Clear() {
    std::lock_guard lock(mutex_);
    texts_.clear();
    icons_.clear();
}

std::vector<std::string> RecordingMessages::TakeTexts() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts = std::move(texts_);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    texts_.clear();
    icons_.clear();
    return texts;
}

void RecordingMessages::ScriptAnswers(std::deque<MessageAnswer> answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
}

void RecordingMainWindow::SetInfoTexts(const InfoTexts& texts, int colourFlag) {
    // One lock covers both lists, so entry i of each comes from the same call.
    std::lock_guard lock(mutex_);
    infos_.push_back(texts);
    colours_.push_back(colourFlag);
}

void RecordingMainWindow::KeyWithoutEntry(const InfoTexts& texts, const std::string& groupName,
                                          int colourFlag) {
    {
        std::lock_guard lock(mutex_);
        withoutEntry_.push_back(texts.keyName + " in " + groupName);
    }
    MainWindowHost::KeyWithoutEntry(texts, groupName, colourFlag);
}

std::vector<std::string> RecordingMainWindow::KeysWithoutEntry() {
    std::lock_guard lock(mutex_);
    return withoutEntry_;
}

void RecordingMainWindow::StartRepeatDelayTimer(int milliseconds) {
    std::lock_guard lock(mutex_);
    timerStarts_.push_back(milliseconds);
}

void RecordingMainWindow::BurstUnmatched(std::size_t durations, std::uint64_t micros) {
    std::lock_guard lock(mutex_);
    unmatched_.push_back(std::to_string(durations) + " durations, " + std::to_string(micros) +
                         " us");
}

std::vector<std::string> RecordingMainWindow::UnmatchedBursts() {
    std::lock_guard lock(mutex_);
    return unmatched_;
}

std::vector<InfoTexts> RecordingMainWindow::Infos() {
    std::lock_guard lock(mutex_);
    return infos_;
}

std::vector<int> RecordingMainWindow::ColourFlags() {
    std::lock_guard lock(mutex_);
    return colours_;
}

std::vector<int> RecordingMainWindow::TimerStarts() {
    std::lock_guard lock(mutex_);
    return timerStarts_;
}

void RecordingActions::SendKeyEvent(std::uint32_t virtualKey, bool release) {
    Append("key " + std::to_string(virtualKey) + (release ? " up" : " down"));
}

WindowId RecordingActions::FindTopWindow(const std::string* windowClass, const std::string* title) {
    Append("find class=" + (windowClass ? *windowClass : "*") + " title=" + (title ? *title : "*"));
    // A null class or title matches anything. The map is sorted by class, then title, so with (A,
    // x) as 1 and (B, x) as 2, a search for title x alone returns 1.
    for (const auto& [key, id] : windows) {
        if ((!windowClass || key.first == *windowClass) && (!title || key.second == *title))
            return id;
    }
    return 0;
}

bool RecordingActions::ActivateWindow(WindowId window) {
    Append("activate " + std::to_string(window));
    return activationSucceeds;
}

LaunchOutcome RecordingActions::OpenFile(const std::string& path) {
    Append("open " + path);
    return openResult;
}

bool RecordingActions::CanOpenFirstPort() {
    return portPresent;
}

bool RecordingActions::Load(std::uint16_t baseAddress) {
    Append("port load " + std::to_string(baseAddress));
    return portLoads;
}

std::uint8_t RecordingActions::ReadData(std::uint16_t address) {
    Append("port read " + std::to_string(address));
    return portValue;
}

void RecordingActions::WriteData(std::uint16_t address, std::uint8_t value) {
    Append("port write " + std::to_string(address) + " " + std::to_string(value));
    // Kept as the next value read, whatever the address: after writing 5 to 888, a read of 889
    // also gives 5.
    portValue = value;
}

std::vector<std::string> RecordingActions::Log() {
    std::lock_guard lock(mutex_);
    return log_;
}

void RecordingActions::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

void RecordingActions::Append(std::string line) {
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(line));
}

HostFixture::HostFixture() {
    ResetProgramState();
    Host host;
    host.messages = &messages;
    host.keyboard = &actions;
    host.windows = &actions;
    host.launcher = &actions;
    host.parallelPort = &actions;
    host.clock = &clock;
    host.files = &files;
    SetHost(host);
    g_pMainDialog = &mainWindow;
}

HostFixture::~HostFixture() {
    // Runs before the members are destroyed, so the host in force no longer points to them when
    // they go.
    SetHost(Host{});
    ResetProgramState();
}
