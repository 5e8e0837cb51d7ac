#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/keyboard_injector.h"
#include "platform/linux/keysyms/held_keys.h"
#include "platform/linux/portal/portal_key.h"

class TypingSessionState;

// Types the engine's key events through the RemoteDesktop portal. The session is asked for at
// construction (the desktop may show its consent dialog then) and runs on a thread of its own, so
// the threads that type only hand their keys over and never wait for the desktop. Keys are sent
// by key code where the keymap has the key, by keysym where it has not. Until the desktop allows
// typing nothing is typed; once it refused or ended the session, the first key tells the user why.
class PortalKeyboardInjector : public KeyboardInjector {
  public:
    using KeyLookup = std::function<PortalKey(std::uint32_t virtualKey)>;

    // tokenPath: where the desktop's consent is kept between starts (versions 2 and later).
    PortalKeyboardInjector(unsigned portalVersion, const std::string& tokenPath, KeyLookup lookup);
    ~PortalKeyboardInjector() override;

    void SendKeyEvent(std::uint32_t virtualKey, bool release) override;

    // For tests: whether the desktop allowed typing yet, and whether it refused or ended it.
    bool Running() const;
    bool Ended() const;

  private:
    class Worker;

    KeyLookup lookup_;
    std::shared_ptr<TypingSessionState> state_;
    std::unique_ptr<Worker> worker_;
    std::mutex mutex_;
    HeldKeys<PortalKey> pressed_;  // under mutex_
    std::atomic<bool> endTold_ = false;
    std::atomic<bool> waitTold_ = false;
};
