#include "platform/linux/uinput/uinput_keyboard_injector.h"

#include <utility>

#include "core/message_host.h"
#include "platform/linux/uinput/evdev_keyboard.h"
#include "platform/linux/uinput/uinput_device.h"
#include "platform/linux/wayland/seat_keymap.h"

UinputKeyboardInjector::UinputKeyboardInjector() = default;

// The keyboard lets its keys go before the device goes.
UinputKeyboardInjector::~UinputKeyboardInjector() {
    keyboard_.reset();
    device_.reset();
}

void UinputKeyboardInjector::Prepare() {
    std::lock_guard lock(mutex_);
    Ready();
}

void UinputKeyboardInjector::SendKeyEvent(std::uint32_t virtualKey, bool release) {
    std::lock_guard lock(mutex_);
    if (Ready()) {
        keyboard_->Send(virtualKey, release);
    } else if (!std::exchange(told_, true)) {
        InformMessage("Keys cannot be typed: " + failure_, MessageIcon::Warning);
    }
}

bool UinputKeyboardInjector::Ready() {
    if (std::exchange(tried_, true))
        return keyboard_ != nullptr;
    keymap_ = std::make_unique<DesktopKeymap>();
    if (!keymap_->Get()) {
        failure_ = "no keyboard layout could be compiled from the XKB data (package xkb-data)";
        return false;
    }
    device_ = std::make_unique<UinputDevice>();
    if (!device_->Create()) {
        failure_ = device_->Failure();
        return false;
    }
    keyboard_ = std::make_unique<EvdevKeyboard>(device_->Descriptor(), device_->Descriptor(),
                                                keymap_->Get());
    return true;
}
