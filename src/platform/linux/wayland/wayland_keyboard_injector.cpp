/*
 * Passes each key event to the calling thread's own VirtualKeyboard, so threads that type at the
 * same time share no keyboard object here.
 */
#include "platform/linux/wayland/wayland_keyboard_injector.h"

#include "platform/linux/wayland/virtual_keyboard.h"

WaylandKeyboardInjector::WaylandKeyboardInjector() = default;

WaylandKeyboardInjector::~WaylandKeyboardInjector() = default;

void WaylandKeyboardInjector::Prepare() {
    keyboards_.ForThisThread().Prepare();
}

void WaylandKeyboardInjector::SendKeyEvent(std::uint32_t virtualKey, bool release) {
    keyboards_.ForThisThread().Send(virtualKey, release);
}
