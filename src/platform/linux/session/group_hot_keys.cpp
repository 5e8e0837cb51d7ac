/*
 * Provides the hot-keys that switch command groups in three ways: keys grabbed on the X server,
 * shortcuts bound by the desktop portal, or, with neither, a printed hint naming commands to bind
 * by hand. In the first two a press is queued to the thread of the Qt application object and runs
 * there only while the alive_ token exists, which Stop() drops. The portal's object belongs to the
 * shared bus thread, so with a bus it is created and destroyed by tasks posted there.
 */
#include "platform/linux/session/group_hot_keys.h"

#include <QCoreApplication>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "core/message_host.h"
#include "platform/linux/portal/global_shortcuts.h"
#include "platform/linux/portal/shared_portal_bus.h"
#include "platform/linux/x11/x11_hot_keys.h"
#include "platform/session_choice.h"

namespace {

class X11GroupHotKeys : public HotKeyRegistrar {
  public:
    X11GroupHotKeys()
        : hotKeys_([](std::function<void()> callback) {
              // A queued call runs later from the application's event loop, never inside the code
              // that noticed the press.
              QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(callback),
                                        Qt::QueuedConnection);
          }),
          pair_(hotKeys_.ChooseGroupHotKeys()),
          alive_(std::make_shared<bool>(true)) {}

    bool Register(int id, std::function<void()> pressed) override {
        // A press already on its way to the user-interface thread is dropped after Stop().
        std::weak_ptr<bool> alive = alive_;
        // Any id other than HOTKEY_NEXT_GROUP is taken for the previous group, here and in Text().
        return hotKeys_.Register(id, id == HOTKEY_NEXT_GROUP ? pair_.next : pair_.previous,
                                 [alive, pressed = std::move(pressed)] {
                                     if (alive.lock())
                                         pressed();
                                 });
    }

    std::string Text(int id) const override {
        return id == HOTKEY_NEXT_GROUP ? pair_.next.text : pair_.previous.text;
    }

    void Stop() override {
        // The token goes first, so presses already queued do nothing while the grabs are being
        // released.
        alive_.reset();
        hotKeys_.Stop();
    }

  private:
    X11HotKeys hotKeys_;
    // Must stay declared after hotKeys_: members are initialised in declaration order, and this
    // one is made by calling ChooseGroupHotKeys() on it.
    GroupHotKeys pair_;
    std::shared_ptr<bool> alive_;
};

// The two shortcuts bound through the desktop portal, the keys asked for as
// PortalHotKeyModifiers() says. The desktop may give them other keys, or none until the user
// picks some in its settings.
class PortalGroupHotKeys : public HotKeyRegistrar {
  public:
    PortalGroupHotKeys()
        : modifiers_(PortalHotKeyModifiers()), alive_(std::make_shared<bool>(true)) {
        // Wish() reads modifiers_, which is declared first and so is already set.
        std::vector<GlobalShortcuts::Shortcut> shortcuts{
            {kNext, "Zorvane: switch to the next command group", Wish("F9")},
            {kPrevious, "Zorvane: switch to the previous command group", Wish("F10")}};
        GlobalShortcuts::Events events{
            [this](const std::string& id) {
                // The handler is looked up at the press, not when the shortcut is bound, so
                // Register() may come after the constructor; a press before that finds no entry
                // and is ignored.
                auto pressed = pressed_.find(id == kNext ? HOTKEY_NEXT_GROUP : HOTKEY_PREV_GROUP);
                if (pressed != pressed_.end())
                    pressed->second();
            },
            [this](const GlobalShortcuts::Triggers& triggers) {
                triggers_ = triggers;
                if (textsChanged_)
                    textsChanged_();
            },
            [](const std::string& why) {
                std::fprintf(stderr, "zorvane: the group hot-keys: %s\n", why.c_str());
                InformMessage("Unable to register hotkey");
            }};
        // The handlers above touch pressed_, triggers_ and textsChanged_ without a lock, so they
        // must be wrapped before the bus thread gets them.
        events = OnUserInterfaceThread(std::move(events));
        BusThread& bus = SharedPortalBus();
        if (!bus.Connected()) {
            // Post() would run nothing without a bus, so the object is made directly, with a null
            // bus.
            shortcuts_ = std::make_unique<GlobalShortcuts>(nullptr, shortcuts, events);
            return;
        }
        // The task uses this, which is why Stop() waits for the bus thread before the object may
        // go. The shortcuts and events are copied because the constructor's locals are gone when
        // the task runs.
        bus.Post([this, &bus, shortcuts, events] {
            shortcuts_ = std::make_unique<GlobalShortcuts>(bus.Bus(), shortcuts, events);
        });
    }
    // Also runs after an earlier Stop(), which then finds nothing left to release.
    ~PortalGroupHotKeys() override { Stop(); }

    // The shortcuts are bound together once the portal's session exists; a refusal comes later.
    bool Register(int id, std::function<void()> pressed) override {
        pressed_[id] = std::move(pressed);
        return true;
    }

    // What the desktop gave, once it said; until then what was asked for.
    std::string Text(int id) const override {
        // A missing entry and an empty one differ: missing means the desktop has not reported yet,
        // so the wish is shown, such as "Ctrl+Alt+F9"; empty means it reported that no key is
        // bound.
        auto trigger = triggers_.find(id == HOTKEY_NEXT_GROUP ? kNext : kPrevious);
        if (trigger == triggers_.end())
            return modifiers_ + (id == HOTKEY_NEXT_GROUP ? "F9" : "F10");
        if (trigger->second.empty())
            return "not assigned (see the desktop's keyboard settings)";
        return trigger->second;
    }

    void WhenTextsChange(std::function<void()> changed) override {
        textsChanged_ = std::move(changed);
    }

    void Stop() override {
        // Handlers and token go first, so events still queued to the user-interface thread have no
        // effect. The posted reset runs after the task that creates the object, as tasks keep
        // their order, and Drain() returns once both have run. Drain() must not be called on the
        // bus's thread, so neither may Stop().
        pressed_.clear();
        textsChanged_ = nullptr;
        alive_.reset();
        BusThread& bus = SharedPortalBus();
        bus.Post([this] { shortcuts_.reset(); });
        bus.Drain();
        shortcuts_.reset();  // made without a bus
    }

  private:
    static constexpr const char* kNext = "next-group";
    static constexpr const char* kPrevious = "previous-group";

    // The trigger asked for, in the XDG shortcuts format: "CTRL+ALT+F9".
    std::string Wish(const char* key) const {
        std::string wish = modifiers_ + key;
        // toupper is undefined for negative values, hence the cast through unsigned char.
        for (char& c : wish)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return wish;
    }

    // The events, each handed to the user-interface thread and dropped there after Stop().
    GlobalShortcuts::Events OnUserInterfaceThread(GlobalShortcuts::Events events) const {
        // The queued calls hold only a weak reference, so they do not keep the token alive after
        // Stop(). They check it before calling on, because the wrapped handlers may use this.
        std::weak_ptr<bool> alive = alive_;
        auto post = [alive](std::function<void()> call) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [alive, call = std::move(call)] {
                    if (alive.lock())
                        call();
                },
                Qt::QueuedConnection);
        };
        // The three follow the member order of Events. Each copies its argument into the queued
        // call, since a reference from the bus thread may no longer be valid when the call runs.
        return {
            [post, on = events.activated](const std::string& id) { post([on, id] { on(id); }); },
            [post, on = events.triggersChanged](const GlobalShortcuts::Triggers& triggers) {
                post([on, triggers] { on(triggers); });
            },
            [post, on = events.failed](const std::string& why) { post([on, why] { on(why); }); }};
    }

    std::string modifiers_;  // "Ctrl+Alt+" or "Ctrl+Alt+Shift+"
    std::map<int, std::function<void()>> pressed_;
    std::function<void()> textsChanged_;
    GlobalShortcuts::Triggers triggers_;  // as the desktop last said; empty before
    std::shared_ptr<bool> alive_;
    std::unique_ptr<GlobalShortcuts> shortcuts_;  // the shared portal bus's thread's
};

// No backend in this session: nothing is attempted, the commands that do the same are named.
class UnboundGroupHotKeys : public HotKeyRegistrar {
  public:
    explicit UnboundGroupHotKeys(std::string reason) : reason_(std::move(reason)) {}

    bool Register(int, std::function<void()>) override {
        // Register() comes once per key, but the hint names both commands, so it is printed only
        // the first time. The result is true, so the caller does not see a failure.
        if (!told_) {
            told_ = true;
            std::fprintf(stderr,
                         "zorvane: no group hot-keys in this session (%s); bind zorvane "
                         "--next-group and zorvane --previous-group to keys in the desktop's "
                         "settings instead\n",
                         reason_.c_str());
        }
        return true;
    }

    // The command to bind stands where the other registrars give a key combination.
    std::string Text(int id) const override {
        return id == HOTKEY_NEXT_GROUP ? "zorvane --next-group" : "zorvane --previous-group";
    }

    void Stop() override {}

  private:
    std::string reason_;
    bool told_ = false;
};

}  // namespace

// hotKeys already includes any override. Every path returns an object, so the caller needs no null
// check.
std::unique_ptr<HotKeyRegistrar> MakeGroupHotKeys(const BackendChoice& choice) {
    switch (choice.hotKeys) {
        case HotKeyBackend::X11Grab:
            return MakeX11GroupHotKeys();
        case HotKeyBackend::PortalGlobalShortcuts:
            return std::make_unique<PortalGroupHotKeys>();
        case HotKeyBackend::None:
            break;
    }
    return std::make_unique<UnboundGroupHotKeys>(choice.hotKeysWhy.reason);
}

std::unique_ptr<HotKeyRegistrar> MakeX11GroupHotKeys() {
    return std::make_unique<X11GroupHotKeys>();
}

std::unique_ptr<HotKeyRegistrar> SessionChoice::MakeGroupHotKeys() const {
    // The leading :: is needed: inside this member its own name hides the free function of the
    // same name.
    return ::MakeGroupHotKeys(*choice_);
}
