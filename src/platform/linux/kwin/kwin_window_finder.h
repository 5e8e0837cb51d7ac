#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/window_finder.h"
#include "platform/linux/kwin/kwin_scripting.h"
#include "platform/linux/per_thread.h"
#include "platform/window_list.h"

// Finds, lists and activates KWin's windows (KDE Plasma 5 and 6) through KWin scripts: class =
// the resource class (the Wayland app id or the class part of WM_CLASS), title = the caption,
// both compared exactly. Each calling thread uses a session-bus connection of its own; window ids
// are valid on every thread.
class KWinWindowFinder : public WindowFinder, public WindowLister {
  public:
    explicit KWinWindowFinder(KWinTimeouts timeouts = {});
    ~KWinWindowFinder() override;

    WindowId FindTopWindow(const std::string* windowClass, const std::string* title) override;
    // Activates the window and waits up to 200 ms until KWin reports it active.
    bool ActivateWindow(WindowId window) override;
    // In KWin's order; no desktop, panel or other special window.
    std::optional<std::vector<ListedWindow>> ListWindows() override;

  private:
    struct ThreadScripting {
        std::unique_ptr<KWinScripting> scripting;
    };

    KWinScripting& Scripting();
    WindowId IdOf(const std::string& internalId);
    std::string InternalIdOf(WindowId window);
    std::optional<std::string> ActiveWindow();

    KWinTimeouts timeouts_;
    PerThread<ThreadScripting> scripting_;
    std::mutex idsMutex_;
    std::vector<std::string> internalIds_;  // KWin's internal id of window id n at n - 1
};
