/*
 * Sends each key event through the calling thread's own XTestKeyboard, so threads share no
 * keyboard object here.
 */
#include "platform/linux/x11/x11_keyboard_injector.h"

#include "platform/linux/x11/x11_xtest_keyboard.h"

X11KeyboardInjector::X11KeyboardInjector() = default;

X11KeyboardInjector::~X11KeyboardInjector() = default;

void X11KeyboardInjector::SendKeyEvent(std::uint32_t virtualKey, bool release) {
    keyboards_.ForThisThread().Send(virtualKey, release);
}
