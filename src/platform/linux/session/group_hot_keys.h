#pragma once

#include <memory>
#include <string>

#include "core/hot_key_registrar.h"
#include "platform/linux/session/backend_choice.h"

// The hot-keys of the X session: Ctrl+Alt+F9 / F10, or with Shift added where the keyboard map
// gives Ctrl+Alt+F9 / F10 to console switching.
std::unique_ptr<HotKeyRegistrar> MakeX11GroupHotKeys();

// The hot-keys of the backend the session chose: X11 grabs, the desktop portal's global
// shortcuts (the desktop decides the keys; F9 / F10 with PortalHotKeyModifiers() are asked for),
// or, without a backend, none: the log then says once how to bind zorvane --next-group /
// --previous-group.
std::unique_ptr<HotKeyRegistrar> MakeGroupHotKeys(const BackendChoice& choice);

// The modifiers of the keys asked of the desktop portal: "Ctrl+Alt+", or "Ctrl+Alt+Shift+" where
// the desktop's keymap gives Ctrl+Alt+F9 / F10 to switching consoles, as with X11.
std::string PortalHotKeyModifiers();
