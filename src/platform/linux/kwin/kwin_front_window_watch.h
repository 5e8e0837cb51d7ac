#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/front_window_watch.h"
#include "platform/linux/kwin/kwin_scripting.h"

class ServingThread;

// The window in front of KWin (KDE Plasma 5 and 6): a script that stays loaded in KWin follows
// its window activations and caption changes and calls us back over the session bus, served on
// a thread of its own with its own bus connection.
class KWinFrontWindowWatch : public FrontWindowWatch {
  public:
    // Null when KWin does not load or answer the script.
    static std::unique_ptr<KWinFrontWindowWatch> Start(Changed changed);
    ~KWinFrontWindowWatch() override;

  private:
    explicit KWinFrontWindowWatch(Changed changed);
    // On the watch's thread: the script loaded and the first window reported; false when KWin
    // did not answer.
    bool Begin();
    void Report(const nlohmann::json& answer);
    std::uint64_t NumberOf(const std::string& internalId);

    Changed changed_;
    KWinScripting scripting_;                       // the watch thread's while it runs
    std::map<std::string, std::uint64_t> numbers_;  // KWin's internal ids as window numbers
    std::optional<FrontWindow> reported_;
    bool begun_ = false;          // the thread's: whether it began the watch
    std::promise<bool> started_;  // whether the watch began, set by the thread
    std::unique_ptr<ServingThread> thread_;
};
