#pragma once

#include <memory>

#include "core/hot_key_registrar.h"
#include "platform/linux/session/backend_choice.h"

// The hot-keys of the X session: Ctrl+Alt+F9 / F10, or with Shift added where the keyboard map
// gives Ctrl+Alt+F9 / F10 to console switching.
std::unique_ptr<HotKeyRegistrar> MakeX11GroupHotKeys();

// The hot-keys of the backend the session chose: X11 grabs, the desktop portal's global
// shortcuts (the desktop decides the keys; Ctrl+Alt+F9 / F10 are asked for), or, without a
// backend, none: the log then says once how to bind zorvane --next-group / --previous-group.
std::unique_ptr<HotKeyRegistrar> MakeGroupHotKeys(const BackendChoice& choice);
