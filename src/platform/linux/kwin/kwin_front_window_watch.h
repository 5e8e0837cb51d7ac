#pragma once

#include <memory>

#include "platform/front_window_watch.h"

class QThread;

// The window in front of KWin (KDE Plasma 5 and 6): a script that stays loaded in KWin follows
// its window activations and caption changes and calls us back over the session bus, on a thread
// of its own with its own bus connection and event loop. Made on the program's main thread.
class KWinFrontWindowWatch : public FrontWindowWatch {
  public:
    // Null when KWin does not load or answer the script.
    static std::unique_ptr<KWinFrontWindowWatch> Start(Changed changed);
    ~KWinFrontWindowWatch() override;

  private:
    explicit KWinFrontWindowWatch(std::unique_ptr<QThread> thread);
    std::unique_ptr<QThread> thread_;
};
