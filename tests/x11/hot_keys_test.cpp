// First: it includes GoogleTest and the engine's headers before Xlib.
#include "x11_test_support.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/linux/x11/x11_hot_keys.h"
#include "platform/session_choice.h"
#include "platform/linux/x11/x11_keyboard_map.h"

namespace {

using namespace std::chrono_literals;

// The ids only have to differ, so that the callbacks of the two hot keys are counted apart.
constexpr int kNext = 100;
constexpr int kPrevious = 200;

// Counts the callbacks per hot-key id, from whichever thread they run on.
class FiredHotKeys {
  public:
    // The returned function keeps a pointer to this object, so the object must outlive every
    // holder of the callback.
    std::function<void()> Callback(int id) {
        return [this, id] {
            std::lock_guard lock(mutex_);
            ++counts_[id];
            threads_[id] = std::this_thread::get_id();
            changed_.notify_all();
        };
    }

    // The count is a total since construction, not since the last call, so a repeated wait has to
    // ask for a higher number. Returns false after five seconds; an id that never fired counts as
    // 0.
    bool WaitFor(int id, int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return counts_[id] >= count; });
    }

    int Count(int id) {
        std::lock_guard lock(mutex_);
        return counts_[id];
    }

    // For an id that never fired this is the default thread id, which equals no running thread.
    std::thread::id Thread(int id) {
        std::lock_guard lock(mutex_);
        return threads_[id];
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int, int> counts_;
    std::map<int, std::thread::id> threads_;
};

// The keys come from a separate process, so a callback may still be outstanding when this returns;
// tests follow it with a wait.
bool Type(const std::string& keys) {
    return RunProgram({"xdotool", "key", keys});
}

class HotKeys : public X11Test {
  protected:
    // Reports locked modifiers only, so a Ctrl or Alt that is merely held down does not show up.
    unsigned LockedModifiers() {
        XkbStateRec state{};
        XkbGetState(display_, XkbUseCoreKbd, &state);
        return state.locked_mods;
    }

    // A client that grabs the key with exactly these X modifiers; true when it got the grab.
    bool GrabbedByAnotherClient(std::unique_ptr<TestProcess>& holder, const std::string& key,
                                unsigned modifiers) {
        // The new client starts before the one previously in holder is destroyed, so for a moment
        // both exist. Reusing a holder therefore works only if the old client does not own the
        // same combination.
        holder = std::make_unique<TestProcess>(
            std::vector<std::string>{TestClientPath(), "grab", key, std::to_string(modifiers)});
        return holder->WaitForLine("grab") == "grabbed";
    }

    // As a fixture member it outlives the X11HotKeys local to each test, whose callbacks point
    // into it.
    FiredHotKeys fired_;
};

TEST_F(HotKeys, StandardMapRegistersTheShiftPairAndItFires) {
    X11HotKeys hotKeys;
    GroupHotKeys pair = hotKeys.ChooseGroupHotKeys();
    EXPECT_EQ(pair.next.text, "Ctrl+Alt+Shift+F9");
    EXPECT_EQ(pair.previous.text, "Ctrl+Alt+Shift+F10");
    // zorvane --help and --diagnose say why Shift is there.
    EXPECT_EQ(GroupHotKeysHelpText(),
              "Ctrl+Alt+Shift+F9 (next), Ctrl+Alt+Shift+F10 (previous); Shift is added because "
              "Ctrl+Alt+F9 and Ctrl+Alt+F10 switch consoles in this keyboard map");
    ASSERT_TRUE(hotKeys.Register(kNext, pair.next, fired_.Callback(kNext)));
    ASSERT_TRUE(hotKeys.Register(kPrevious, pair.previous, fired_.Callback(kPrevious)));

    ASSERT_TRUE(Type("ctrl+alt+shift+F9"));
    EXPECT_TRUE(fired_.WaitFor(kNext, 1));
    ASSERT_TRUE(Type("ctrl+alt+shift+F10"));
    EXPECT_TRUE(fired_.WaitFor(kPrevious, 1));
    EXPECT_EQ(fired_.Count(kNext), 1);
}

TEST_F(HotKeys, FiresWhateverTheLockKeys) {
    X11HotKeys hotKeys;
    ASSERT_TRUE(hotKeys.Register(kNext, XK_k, kHotKeyCtrl | kHotKeyAlt, fired_.Callback(kNext)));
    int expected = 0;
    // The four rounds run with no lock, Num Lock, Num Lock plus Caps Lock, and Caps Lock alone,
    // and the expected total rises from 1 to 4.
    for (const char* lockKey : {"", "Num_Lock", "Caps_Lock", "Num_Lock"}) {
        SCOPED_TRACE(lockKey);
        if (*lockKey) {
            ASSERT_TRUE(Type(lockKey));  // toggles: Num Lock on, Caps Lock on, Num Lock off
        }
        ASSERT_TRUE(Type("ctrl+alt+k"));
        EXPECT_TRUE(fired_.WaitFor(kNext, ++expected));
    }
    EXPECT_EQ(LockedModifiers(), static_cast<unsigned>(LockMask));
    ASSERT_TRUE(Type("Caps_Lock"));
    EXPECT_EQ(LockedModifiers(), 0u);
}

TEST_F(HotKeys, CombinationHeldByAnotherClientFailsAndLeavesNothingGrabbed) {
    // The modifier bit of Num Lock depends on the server's map, so it is looked up.
    unsigned numLock = ModifierMaskFor(display_, XK_Num_Lock);
    ASSERT_NE(numLock, 0u);
    std::unique_ptr<TestProcess> holder, checker;
    ASSERT_TRUE(GrabbedByAnotherClient(holder, "k", ControlMask | Mod1Mask | numLock));

    X11HotKeys hotKeys;
    EXPECT_FALSE(hotKeys.Register(kNext, XK_k, kHotKeyCtrl | kHotKeyAlt, fired_.Callback(kNext)));
    // The combinations without Num Lock were free and got grabbed before the refusal; they
    // must have been given back.
    EXPECT_TRUE(GrabbedByAnotherClient(checker, "k", ControlMask | Mod1Mask));
    EXPECT_TRUE(GrabbedByAnotherClient(checker, "k", ControlMask | Mod1Mask | LockMask));
    // This client still owns Ctrl+Alt+K with Caps Lock, which would make the registration below
    // fail too.
    checker.reset();

    holder.reset();
    EXPECT_TRUE(hotKeys.Register(kNext, XK_k, kHotKeyCtrl | kHotKeyAlt, fired_.Callback(kNext)));
}

TEST_F(HotKeys, UnregisterAndStopGiveTheKeysBack) {
    std::unique_ptr<TestProcess> checker;
    X11HotKeys hotKeys;
    ASSERT_TRUE(hotKeys.Register(kNext, XK_k, kHotKeyCtrl | kHotKeyAlt, fired_.Callback(kNext)));
    ASSERT_TRUE(
        hotKeys.Register(kPrevious, XK_j, kHotKeyCtrl | kHotKeyAlt, fired_.Callback(kPrevious)));
    // Shows that the key really is taken, so that the successful grab after Unregister proves
    // something.
    EXPECT_FALSE(GrabbedByAnotherClient(checker, "k", ControlMask | Mod1Mask));

    hotKeys.Unregister(kNext);
    ASSERT_TRUE(GrabbedByAnotherClient(checker, "k", ControlMask | Mod1Mask));
    ASSERT_TRUE(Type("ctrl+alt+k"));
    // The other client got the press, so the zero count below is not due to a key that was never
    // typed.
    EXPECT_TRUE(checker->WaitForLine("hotkey"));
    EXPECT_EQ(fired_.Count(kNext), 0);

    hotKeys.Stop();
    hotKeys.Stop();  // a second stop does nothing
    EXPECT_TRUE(GrabbedByAnotherClient(checker, "j", ControlMask | Mod1Mask));
    // The checker now holds J and no longer K, so it is the stop that refuses this registration,
    // not a foreign grab.
    EXPECT_FALSE(hotKeys.Register(kNext, XK_k, kHotKeyCtrl | kHotKeyAlt, fired_.Callback(kNext)));
}

TEST_F(HotKeys, DispatcherRunsTheCallbackOnTheCallersThread) {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> queue;
    // The queue and its mutex are declared before hotKeys and so are destroyed after it, as the
    // dispatcher refers to them.
    X11HotKeys hotKeys([&](std::function<void()> callback) {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(callback));
        posted.notify_all();
    });
    ASSERT_TRUE(hotKeys.Register(kNext, XK_k, kHotKeyCtrl | kHotKeyAlt, fired_.Callback(kNext)));
    ASSERT_TRUE(Type("ctrl+alt+k"));
    std::function<void()> callback;
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(posted.wait_for(lock, 5s, [&] { return !queue.empty(); }));
        callback = std::move(queue.front());
        queue.pop_front();
    }
    EXPECT_EQ(fired_.Count(kNext), 0) << "nothing runs before the caller's thread runs it";
    callback();
    // No wait is needed, since the callback ran synchronously on this thread.
    EXPECT_EQ(fired_.Count(kNext), 1);
    EXPECT_EQ(fired_.Thread(kNext), std::this_thread::get_id());
}

TEST_F(HotKeys, WithoutConsoleSwitchOnTheMapCtrlAltF9ItselfIsRegisteredAndFires) {
    // The map is shared by the whole server, so the test goes no further unless the snapshot was
    // saved.
    KeyboardMapSnapshot snapshot;
    ASSERT_TRUE(snapshot.Saved());
    for (KeySym key : {XK_F9, XK_F10}) {
        KeySym plain = key;  // one level only: Ctrl+Alt types F9 too
        XChangeKeyboardMapping(display_, KeycodeOf(key), 1, &plain, 1);
    }
    // Makes the server process the new mapping before hotKeys, which is not given this connection,
    // chooses its pair.
    XSync(display_, False);

    X11HotKeys hotKeys;
    GroupHotKeys pair = hotKeys.ChooseGroupHotKeys();
    EXPECT_EQ(pair.next.text, "Ctrl+Alt+F9");
    EXPECT_EQ(pair.previous.text, "Ctrl+Alt+F10");
    ASSERT_TRUE(hotKeys.Register(kNext, pair.next, fired_.Callback(kNext)));
    ASSERT_TRUE(hotKeys.Register(kPrevious, pair.previous, fired_.Callback(kPrevious)));
    ASSERT_TRUE(Type("ctrl+alt+F9"));
    EXPECT_TRUE(fired_.WaitFor(kNext, 1));
    ASSERT_TRUE(Type("ctrl+alt+F10"));
    EXPECT_TRUE(fired_.WaitFor(kPrevious, 1));
}

}  // namespace
