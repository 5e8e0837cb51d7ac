#include "platform/linux/session/system_backends.h"

#include <filesystem>

#include "platform/linux/kwin/kwin_window_finder.h"
#include "platform/linux/keysyms/virtual_keysyms.h"
#include "platform/linux/portal/portal_keyboard_injector.h"
#include "platform/linux/uinput/uinput_keyboard_injector.h"
#include "platform/linux/wayland/keymap_keys.h"
#include "platform/linux/wayland/seat_keymap.h"
#include "platform/linux/wayland/wayland_keyboard_injector.h"
#include "platform/linux/wayland/wayland_window_finder.h"
#include "platform/linux/x11/x11_keyboard_injector.h"
#include "platform/linux/x11/x11_window_finder.h"

namespace {

// In the data folder (the working directory): the desktop's consent to typing through the portal.
constexpr const char* kRestoreTokenFile = "RemoteDesktop.token";

// Keys go to the portal as the key codes of the desktop's keymap, as keysyms where it has none.
std::unique_ptr<KeyboardInjector> MakePortalKeyboard(unsigned portalVersion) {
    auto keymap = std::make_shared<DesktopKeymap>();
    auto lookup = [keymap](std::uint32_t virtualKey) {
        PortalKey key;
        xkb_keycode_t code =
            keymap->Get() ? KeycodeForVirtualKey(keymap->Get(), virtualKey) : XKB_KEYCODE_INVALID;
        if (code != XKB_KEYCODE_INVALID)
            key.keycode = static_cast<int>(code - kXkbEvdevOffset);
        else
            key.keysym = KeysymForVirtualKey(virtualKey);
        return key;
    };
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return std::make_unique<PortalKeyboardInjector>(portalVersion, folder / kRestoreTokenFile,
                                                    lookup);
}

std::unique_ptr<KeyboardInjector> MakeKeyboard(const BackendChoice& choice) {
    switch (choice.typing) {
        case TypingBackend::PortalRemoteDesktop:
            return MakePortalKeyboard(choice.remoteDesktopVersion);
        case TypingBackend::X11XTest:
            return std::make_unique<X11KeyboardInjector>();
        case TypingBackend::WaylandVirtualKeyboard:
            return std::make_unique<WaylandKeyboardInjector>();
        case TypingBackend::Uinput:
            return std::make_unique<UinputKeyboardInjector>();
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
        case WindowBackend::KWinScript:
            return std::make_unique<KWinWindowFinder>();
        case WindowBackend::None:
            break;
    }
    return nullptr;
}

}  // namespace

SystemBackends::SystemBackends(const BackendChoice& choice)
    : unavailable_(choice.typingWhy.reason, choice.windowsWhy.reason),
      ownKeyboard_(MakeKeyboard(choice)),
      ownWindows_(MakeWindows(choice.windows)) {
    // The cast gives both branches of the conditional the same pointer type.
    keyboard_ = ownKeyboard_ ? ownKeyboard_.get() : static_cast<KeyboardInjector*>(&unavailable_);
    windows_ = ownWindows_ ? ownWindows_.get() : static_cast<WindowFinder*>(&unavailable_);
    // A window backend that cannot list its windows leaves the list to the stand-in.
    windowList_ = dynamic_cast<WindowLister*>(windows_);
    if (!windowList_)
        windowList_ = &unavailable_;
}

SystemBackends::~SystemBackends() = default;
