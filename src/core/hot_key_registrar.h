#pragma once

#include <functional>
#include <string>

// The two global hot-keys of the desktop program that step through the command groups without
// showing the window.

inline constexpr int HOTKEY_NEXT_GROUP = 100;
inline constexpr int HOTKEY_PREV_GROUP = 200;

// Registers the hot-keys with the desktop; the callbacks run on the user-interface thread.
class HotKeyRegistrar {
  public:
    virtual ~HotKeyRegistrar() = default;
    // False when the combination cannot be had (another program holds it, no X server).
    virtual bool Register(int id, std::function<void()> pressed) = 0;
    // The combination for people: "Ctrl+Alt+F9".
    virtual std::string Text(int id) const = 0;
    // changed runs on the user-interface thread whenever Text may read otherwise, as when the
    // desktop tells later which keys it gave.
    virtual void WhenTextsChange(std::function<void()> changed) { (void)changed; }
    // Releases every hot-key; no callback runs afterwards.
    virtual void Stop() = 0;
};
