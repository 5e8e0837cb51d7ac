#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Modifier keys of a hot-key.
enum HotKeyModifier : unsigned {
    kHotKeyShift = 1u << 0,
    kHotKeyCtrl = 1u << 1,
    kHotKeyAlt = 1u << 2,
    kHotKeySuper = 1u << 3,
};

struct HotKey {
    std::uint32_t keysym = 0;  // X keysym of the key, e.g. 0xFFC6 for F9
    unsigned modifiers = 0;    // HotKeyModifier bits
    std::string text;          // for people: "Ctrl+Alt+F9"
};

// The two hot-keys that step through the command groups.
struct GroupHotKeys {
    HotKey next;      // Ctrl+Alt+F9 or Ctrl+Alt+Shift+F9
    HotKey previous;  // Ctrl+Alt+F10 or Ctrl+Alt+Shift+F10
};

// Global hot-keys of the X session: key grabs on the root window, on an X connection of their
// own, watched by a thread of their own. Each registered hot-key works whatever the state of
// Num Lock, Caps Lock and Scroll Lock.
class X11HotKeys {
  public:
    // Hands a hot-key's callback to the thread that is to run it; it must not wait for that
    // thread (post, do not block). Without one, callbacks run on the hot-key thread.
    using Dispatcher = std::function<void(std::function<void()>)>;

    explicit X11HotKeys(Dispatcher dispatcher = {});
    ~X11HotKeys();  // Stop()
    X11HotKeys(const X11HotKeys&) = delete;
    X11HotKeys& operator=(const X11HotKeys&) = delete;

    // Grabs the key with the modifiers; the callback is dispatched each time the combination is
    // pressed. False when the key is not on the keyboard, no X server can be reached, or another
    // client holds the combination (nothing of it stays grabbed then). An id registered before
    // is replaced.
    bool Register(int id, std::uint32_t keysym, unsigned modifiers, std::function<void()> callback);
    bool Register(int id, const HotKey& hotKey, std::function<void()> callback);
    void Unregister(int id);

    // Releases every grab, ends the thread and closes the connection. A callback already handed
    // to the dispatcher may still run afterwards.
    void Stop();

    // Ctrl+Alt+F9 and Ctrl+Alt+F10 where the keyboard map leaves them free; where Ctrl+Alt on F9
    // or F10 switches consoles (the server swallows those keys), the same two with Shift added.
    GroupHotKeys ChooseGroupHotKeys();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// "Ctrl+Alt+Shift+F9": the modifiers in the order Ctrl, Alt, Shift, Super, then the key.
std::string HotKeyText(std::uint32_t keysym, unsigned modifiers);
