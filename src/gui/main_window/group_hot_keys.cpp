#include "gui/main_window/group_hot_keys.h"

#include <QCoreApplication>
#include <memory>

#include "platform/linux/x11/x11_hot_keys.h"

int SelectionAfterHotKey(int hotKeyId, int selection, int count) {
    if (count <= 0)
        return -1;
    if (selection < 0)
        return 0;
    if (hotKeyId == HOTKEY_NEXT_GROUP)
        return selection + 1 >= count ? 0 : selection + 1;
    return selection == 0 ? count - 1 : selection - 1;
}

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

}  // namespace

std::unique_ptr<HotKeyRegistrar> MakeX11GroupHotKeys() {
    return std::make_unique<X11GroupHotKeys>();
}
