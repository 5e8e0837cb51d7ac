/*
 * Grabs key combinations on the root window and runs a callback when one is pressed. Register and
 * Unregister change the grabs and the table of registrations from the caller's thread, while
 * State::Run sleeps on the X socket and an eventfd, collects key presses and hands their callbacks
 * on. Both sides use the one display and the table under State's mutex, and callbacks run outside
 * it. Stop has to end the thread before it releases the grabs and closes the connection.
 */
#include "platform/linux/x11/x11_hot_keys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux/x11/x11_error_trap.h"
#include "platform/linux/x11/x11_keyboard_map.h"

namespace {

struct Registration {
    KeyCode keycode = 0;
    unsigned modifiers = 0;           // X modifier mask
    std::vector<unsigned> lockMasks;  // every combination of the lock keys, none included
    std::function<void()> callback;
};

// Every combination of Caps Lock, Num Lock and Scroll Lock, as modifier masks.
std::vector<unsigned> LockCombinations(Display* display) {
    // X matches a grab's modifiers exactly, so a grab on Ctrl+F9 alone would miss the key while
    // Num Lock is on. Each subset of the lock masks therefore gets a grab of its own: with Caps
    // Lock 0x02 and Num Lock 0x10 the result is 0, 0x02, 0x10 and 0x12.
    std::vector<unsigned> locks = {LockMask};
    for (KeySym keysym : {XK_Num_Lock, XK_Scroll_Lock}) {
        unsigned mask = ModifierMaskFor(display, keysym);
        // A lock key bound to no modifier gives 0, which would only repeat combinations already in
        // the list.
        if (mask != 0 && mask != LockMask) {
            locks.push_back(mask);
        }
    }
    std::vector<unsigned> combinations;
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        unsigned mask = 0;
        for (std::size_t i = 0; i < locks.size(); ++i) {
            if (subset & (1u << i)) {
                mask |= locks[i];
            }
        }
        combinations.push_back(mask);
    }
    return combinations;
}

// Shift and Control have fixed masks in X, but Alt and Super sit on whichever modifier the
// keyboard map binds them to. Mod1 and Mod4, their usual places, stand in when the map binds
// neither left-hand key.
unsigned XModifiers(Display* display, unsigned modifiers) {
    unsigned mask = 0;
    if (modifiers & kHotKeyShift) {
        mask |= ShiftMask;
    }
    if (modifiers & kHotKeyCtrl) {
        mask |= ControlMask;
    }
    if (modifiers & kHotKeyAlt) {
        unsigned alt = ModifierMaskFor(display, XK_Alt_L);
        mask |= alt ? alt : Mod1Mask;
    }
    if (modifiers & kHotKeySuper) {
        unsigned super = ModifierMaskFor(display, XK_Super_L);
        mask |= super ? super : Mod4Mask;
    }
    return mask;
}

// Has to walk the same lock masks as the grabs did, since each was a separate grab. The sync makes
// the server finish the release before the caller goes on. Callers hold State's mutex.
void Ungrab(Display* display, const Registration& registration) {
    for (unsigned locks : registration.lockMasks) {
        XUngrabKey(display, registration.keycode, registration.modifiers | locks,
                   DefaultRootWindow(display));
    }
    XSync(display, False);
}

}  // namespace

struct X11HotKeys::State {
    Dispatcher dispatcher;
    std::mutex mutex;  // guards everything below; the display is used under it only
    Display* display = nullptr;
    int wakeFd = -1;
    bool stopping = false;
    std::map<int, Registration> registrations;
    std::thread thread;

    // Makes the eventfd readable, which ends the poll in Run. The count stays until it is read, so
    // a wake sent just before the thread starts to poll is not lost.
    void Wake() const {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(wakeFd, &one, sizeof one);
    }

    // The callbacks of the hot-keys pressed among the queued events.
    std::vector<std::function<void()>> TakePressedHotKeys() {
        std::vector<std::function<void()>> pressed;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
            }
            if (event.type != KeyPress) {
                continue;
            }
            for (const auto& [id, registration] : registrations) {
                bool modifiersMatch = false;
                for (unsigned locks : registration.lockMasks) {
                    // The low eight bits of the state are the modifiers; mouse buttons and the
                    // keyboard group lie above them and must not spoil the match. Ctrl+Alt+F9 with
                    // Num Lock on typically arrives as 0x04 | 0x08 | 0x10 = 0x1C, which equals the
                    // registered 0x0C joined with the lock mask 0x10.
                    modifiersMatch |= (event.xkey.state & 0xFF) == (registration.modifiers | locks);
                }
                if (event.xkey.keycode == registration.keycode && modifiersMatch) {
                    pressed.push_back(registration.callback);
                    break;
                }
            }
        }
        return pressed;
    }

    void Run() {
        pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        for (;;) {
            std::vector<std::function<void()>> pressed;
            {
                std::lock_guard lock(mutex);
                if (stopping) {
                    return;
                }
                pressed = TakePressedHotKeys();
                if (X11ConnectionLost(display)) {
                    return;  // the X server went away: nothing can be pressed any more
                }
            }
            // Runs without the mutex, so that a callback may itself call Register, Unregister or
            // Stop, which lock it.
            for (auto& callback : pressed) {
                if (dispatcher) {
                    dispatcher(std::move(callback));
                } else {
                    callback();
                }
            }
            poll(watched, 2, -1);
            if (watched[1].revents & POLLIN) {
                std::uint64_t count;
                // Reading sets the eventfd's count back to zero; otherwise the next poll would
                // return at once, again and again.
                [[maybe_unused]] ssize_t readBytes = read(wakeFd, &count, sizeof count);
            }
        }
    }
};

X11HotKeys::X11HotKeys(Dispatcher dispatcher) : state_(std::make_unique<State>()) {
    state_->dispatcher = std::move(dispatcher);
    state_->display = XOpenDisplay(nullptr);
    if (!state_->display) {
        return;
    }
    RegisterX11Connection(state_->display);
    state_->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state_->wakeFd < 0) {
        UnregisterX11Connection(state_->display);
        XCloseDisplay(state_->display);
        state_->display = nullptr;
        return;
    }
    // Started last, when the display and the eventfd that Run watches both exist. A null display
    // thus also means that no thread was started. The thread uses the State by plain pointer, so
    // the State has to outlive it.
    state_->thread = std::thread([state = state_.get()] { state->Run(); });
}

X11HotKeys::~X11HotKeys() {
    Stop();
}

bool X11HotKeys::Register(int id, std::uint32_t keysym, unsigned modifiers,
                          std::function<void()> callback) {
    std::lock_guard lock(state_->mutex);
    Display* display = state_->display;
    if (!display || state_->stopping) {
        return false;
    }
    // The old grabs go first, since the new combination may be the same one. If the new grab then
    // fails, the id is left without a hot-key.
    if (auto old = state_->registrations.find(id); old != state_->registrations.end()) {
        Ungrab(display, old->second);
        state_->registrations.erase(old);
    }
    CoreKeyboardMap map(display);
    // Prefers the key that gives the keysym without modifiers, and takes a key that has it at
    // another level only when there is none.
    KeyCode keycode = map.BaseKeycodeFor(keysym);
    if (keycode == 0) {
        keycode = map.KeycodeFor(keysym);
    }
    if (keycode == 0) {
        return false;
    }
    Registration registration{keycode, XModifiers(display, modifiers), LockCombinations(display),
                              std::move(callback)};
    X11ErrorTrap trap(display);
    for (unsigned locks : registration.lockMasks) {
        XGrabKey(display, keycode, registration.modifiers | locks, DefaultRootWindow(display),
                 False, GrabModeAsync, GrabModeAsync);
    }
    if (trap.Sync() != Success) {  // BadAccess: another client holds one of the combinations
        // Some of the lock combinations may have been granted before one was refused. Ungrabbing
        // all of them is fine, because a client can release no grabs but its own.
        Ungrab(display, registration);
        return false;
    }
    state_->registrations[id] = std::move(registration);
    state_->Wake();  // events read while syncing wait in the queue, not on the socket
    return true;
}

bool X11HotKeys::Register(int id, const HotKey& hotKey, std::function<void()> callback) {
    return Register(id, hotKey.keysym, hotKey.modifiers, std::move(callback));
}

void X11HotKeys::Unregister(int id) {
    std::lock_guard lock(state_->mutex);
    auto found = state_->registrations.find(id);
    if (found == state_->registrations.end() || !state_->display) {
        return;
    }
    Ungrab(state_->display, found->second);
    state_->registrations.erase(found);
    // Ungrab synced with the server, which can move key presses into Xlib's queue where poll does
    // not see them.
    state_->Wake();
}

void X11HotKeys::Stop() {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->display) {
            return;
        }
        state_->stopping = true;
        state_->Wake();
    }
    if (!state_->thread.joinable()) {
        return;
    }
    if (state_->thread.get_id() == std::this_thread::get_id()) {
        return;  // asked by a callback on the hot-key thread: the thread ends when it returns
    }
    // Joined without the mutex, because the thread needs it to see that it should stop. If Stop
    // was first called from a callback, a later call from another thread comes through here and
    // does the closing.
    state_->thread.join();
    std::lock_guard lock(state_->mutex);
    for (const auto& [id, registration] : state_->registrations) {
        Ungrab(state_->display, registration);
    }
    state_->registrations.clear();
    XSync(state_->display, False);
    UnregisterX11Connection(state_->display);
    XCloseDisplay(state_->display);
    // Marks the object as stopped: Register returns false from now on, and Unregister and a second
    // Stop do nothing.
    state_->display = nullptr;
    close(state_->wakeFd);
    state_->wakeFd = -1;
}

GroupHotKeys X11HotKeys::ChooseGroupHotKeys() {
    unsigned modifiers = kHotKeyCtrl | kHotKeyAlt;
    {
        std::lock_guard lock(state_->mutex);
        Display* display = state_->display;
        // One key that switches consoles is enough to add Shift to both, so the pair always shares
        // its modifiers.
        if (display &&
            (CtrlAltSwitchesConsole(display, XK_F9) || CtrlAltSwitchesConsole(display, XK_F10))) {
            modifiers |= kHotKeyShift;
        }
    }
    return {{XK_F9, modifiers, HotKeyText(XK_F9, modifiers)},
            {XK_F10, modifiers, HotKeyText(XK_F10, modifiers)}};
}

std::string HotKeyText(std::uint32_t keysym, unsigned modifiers) {
    std::string text;
    // The table's order sets the order in the text, not the bit values: Shift is the lowest bit
    // but comes third. A keysym unknown to Xlib leaves just the modifiers, such as "Ctrl+Alt+".
    for (auto [bit, name] :
         {std::pair{kHotKeyCtrl, "Ctrl+"}, std::pair{kHotKeyAlt, "Alt+"},
          std::pair{kHotKeyShift, "Shift+"}, std::pair{kHotKeySuper, "Super+"}}) {
        if (modifiers & bit) {
            text += name;
        }
    }
    const char* key = XKeysymToString(keysym);
    return text + (key ? key : "");
}
