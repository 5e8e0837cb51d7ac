#pragma once

#include <functional>
#include <memory>
#include <string>

struct BackendChoice;

// The two global hot-keys that step through the command groups without showing the window.

inline constexpr int HOTKEY_NEXT_GROUP = 100;
inline constexpr int HOTKEY_PREV_GROUP = 200;

// The combo selection after a group hot-key: count items, selection the current one (-1 for
// none). -1 when there is nothing to select (no items).
int SelectionAfterHotKey(int hotKeyId, int selection, int count);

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

// The hot-keys of the X session: Ctrl+Alt+F9 / F10, or with Shift added where the keyboard map
// gives Ctrl+Alt+F9 / F10 to console switching.
std::unique_ptr<HotKeyRegistrar> MakeX11GroupHotKeys();

// The hot-keys of the backend the session chose: X11 grabs, the desktop portal's global
// shortcuts (the desktop decides the keys; Ctrl+Alt+F9 / F10 are asked for), or, without a
// backend, none: the log then says once how to bind zorvane --next-group / --previous-group.
std::unique_ptr<HotKeyRegistrar> MakeGroupHotKeys(const BackendChoice& choice);
