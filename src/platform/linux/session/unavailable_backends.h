#pragma once

#include <atomic>
#include <string>

#include "core/keyboard_injector.h"
#include "core/window_finder.h"
#include "platform/window_list.h"

// Stands in for a capability this session has no backend for: nothing is typed, no window is
// found (so an entry for a specific window behaves as when its window is not there). The first
// use in a run tells the user why, once. It lists no windows either: the session does not show
// them.
class UnavailableBackends : public KeyboardInjector, public WindowFinder, public WindowLister {
  public:
    // The reasons are the choice's ("" for a capability that has a backend elsewhere).
    UnavailableBackends(std::string typingReason, std::string windowsReason);

    void SendKeyEvent(std::uint32_t virtualKey, bool release) override;
    WindowId FindTopWindow(const std::string* windowClass, const std::string* title) override;
    bool ActivateWindow(WindowId window) override;
    std::optional<std::vector<ListedWindow>> ListWindows() override;

  private:
    std::string typingReason_;
    std::string windowsReason_;
    std::atomic<bool> typingTold_ = false;
    std::atomic<bool> windowsTold_ = false;
};
