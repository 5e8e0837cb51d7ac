#include "platform/linux/session/group_hot_keys.h"

#include <QCoreApplication>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "core/host.h"
#include "platform/linux/portal/global_shortcuts.h"
#include "platform/linux/wayland/keymap_keys.h"
#include "platform/linux/wayland/seat_keymap.h"
#include "platform/linux/x11/x11_hot_keys.h"

namespace {

class X11GroupHotKeys : public HotKeyRegistrar {
  public:
    X11GroupHotKeys()
        : hotKeys_([](std::function<void()> callback) {
              QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(callback),
                                        Qt::QueuedConnection);
          }),
          pair_(hotKeys_.ChooseGroupHotKeys()),
          alive_(std::make_shared<bool>(true)) {}

    bool Register(int id, std::function<void()> pressed) override {
        // A press already on its way to the user-interface thread is dropped after Stop().
        std::weak_ptr<bool> alive = alive_;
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
        alive_.reset();
        hotKeys_.Stop();
    }

  private:
    X11HotKeys hotKeys_;
    GroupHotKeys pair_;
    std::shared_ptr<bool> alive_;
};

// The two shortcuts bound through the desktop portal, the keys asked for as
// PortalHotKeyModifiers() says. The desktop may give them other keys, or none until the user
// picks some in its settings.
class PortalGroupHotKeys : public HotKeyRegistrar {
  public:
    PortalGroupHotKeys()
        : modifiers_(QString::fromStdString(PortalHotKeyModifiers())),
          shortcuts_(std::make_unique<GlobalShortcuts>(QList<GlobalShortcuts::Shortcut>{
              {kNext, "Zorvane: switch to the next command group", Wish("F9")},
              {kPrevious, "Zorvane: switch to the previous command group", Wish("F10")}})) {
        QObject::connect(shortcuts_.get(), &GlobalShortcuts::Activated, [this](const QString& id) {
            auto pressed = pressed_.find(id == kNext ? HOTKEY_NEXT_GROUP : HOTKEY_PREV_GROUP);
            if (pressed != pressed_.end())
                pressed->second();
        });
        QObject::connect(shortcuts_.get(), &GlobalShortcuts::Failed, [](const QString& why) {
            std::fprintf(stderr, "zorvane: the group hot-keys: %s\n",
                         why.toLocal8Bit().constData());
            InformMessage("Unable to register hotkey");
        });
        QObject::connect(shortcuts_.get(), &GlobalShortcuts::TriggersChanged, [this] {
            if (textsChanged_)
                textsChanged_();
        });
    }

    // The shortcuts are bound together once the portal's session exists; a refusal comes later.
    bool Register(int id, std::function<void()> pressed) override {
        pressed_[id] = std::move(pressed);
        return true;
    }

    // What the desktop gave, once it said; until then what was asked for.
    std::string Text(int id) const override {
        std::optional<QString> trigger;
        if (shortcuts_)
            trigger = shortcuts_->Trigger(id == HOTKEY_NEXT_GROUP ? kNext : kPrevious);
        if (!trigger)
            return modifiers_.toStdString() + (id == HOTKEY_NEXT_GROUP ? "F9" : "F10");
        if (trigger->isEmpty())
            return "not assigned (see the desktop's keyboard settings)";
        return trigger->toStdString();
    }

    void WhenTextsChange(std::function<void()> changed) override {
        textsChanged_ = std::move(changed);
    }

    void Stop() override {
        pressed_.clear();
        textsChanged_ = nullptr;
        shortcuts_.reset();
    }

  private:
    static constexpr const char* kNext = "next-group";
    static constexpr const char* kPrevious = "previous-group";

    // The trigger asked for, in the XDG shortcuts format: "CTRL+ALT+F9".
    QString Wish(const char* key) const { return (modifiers_ + key).toUpper(); }

    QString modifiers_;  // "Ctrl+Alt+" or "Ctrl+Alt+Shift+"
    std::unique_ptr<GlobalShortcuts> shortcuts_;
    std::map<int, std::function<void()>> pressed_;
    std::function<void()> textsChanged_;
};

// No backend in this session: nothing is attempted, the commands that do the same are named.
class UnboundGroupHotKeys : public HotKeyRegistrar {
  public:
    explicit UnboundGroupHotKeys(std::string reason) : reason_(std::move(reason)) {}

    bool Register(int, std::function<void()>) override {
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

    std::string Text(int id) const override {
        return id == HOTKEY_NEXT_GROUP ? "zorvane --next-group" : "zorvane --previous-group";
    }

    void Stop() override {}

  private:
    std::string reason_;
    bool told_ = false;
};

}  // namespace

std::string PortalHotKeyModifiers() {
    // The compositor acts on the keys that switch consoles itself (KWin and Mutter do): no
    // shortcut ever sees them.
    DesktopKeymap keymap;
    const bool taken = keymap.Get() && (CtrlAltSwitchesConsole(keymap.Get(), XKB_KEY_F9) ||
                                        CtrlAltSwitchesConsole(keymap.Get(), XKB_KEY_F10));
    return taken ? "Ctrl+Alt+Shift+" : "Ctrl+Alt+";
}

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
