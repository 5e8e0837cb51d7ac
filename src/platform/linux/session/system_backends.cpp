#include "platform/linux/session/system_backends.h"

#include "platform/linux/wayland/wayland_keyboard_injector.h"
#include "platform/linux/wayland/wayland_window_finder.h"
#include "platform/linux/x11/x11_keyboard_injector.h"
#include "platform/linux/x11/x11_window_finder.h"

namespace {

std::unique_ptr<KeyboardInjector> MakeKeyboard(TypingBackend backend) {
    switch (backend) {
        case TypingBackend::X11XTest:
            return std::make_unique<X11KeyboardInjector>();
        case TypingBackend::WaylandVirtualKeyboard:
            return std::make_unique<WaylandKeyboardInjector>();
        case TypingBackend::None:
            break;
    }
    return nullptr;
}

std::unique_ptr<WindowFinder> MakeWindows(WindowBackend backend) {
    switch (backend) {
        case WindowBackend::X11:
            return std::make_unique<X11WindowFinder>();
        case WindowBackend::WlrForeignToplevel:
            return std::make_unique<WaylandWindowFinder>();
        case WindowBackend::None:
            break;
    }
    return nullptr;
}

}  // namespace

SystemBackends::SystemBackends(const BackendChoice& choice)
    : unavailable_(choice.typingWhy.reason, choice.windowsWhy.reason),
      ownKeyboard_(MakeKeyboard(choice.typing)),
      ownWindows_(MakeWindows(choice.windows)) {
    keyboard_ = ownKeyboard_ ? ownKeyboard_.get() : static_cast<KeyboardInjector*>(&unavailable_);
    windows_ = ownWindows_ ? ownWindows_.get() : static_cast<WindowFinder*>(&unavailable_);
    // A window backend that cannot list its windows leaves the list to the stand-in.
    windowList_ = dynamic_cast<WindowLister*>(windows_);
    if (!windowList_)
        windowList_ = &unavailable_;
}

SystemBackends::~SystemBackends() = default;
