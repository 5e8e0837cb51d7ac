#include "platform/linux/session/group_hot_keys.h"
#include "platform/linux/wayland/keymap_keys.h"
#include "platform/linux/wayland/seat_keymap.h"

std::string PortalHotKeyModifiers() {
    // The compositor acts on the keys that switch consoles itself (KWin and Mutter do): no
    // shortcut ever sees them.
    DesktopKeymap keymap;
    const bool taken = keymap.Get() && (CtrlAltSwitchesConsole(keymap.Get(), XKB_KEY_F9) ||
                                        CtrlAltSwitchesConsole(keymap.Get(), XKB_KEY_F10));
    return taken ? "Ctrl+Alt+Shift+" : "Ctrl+Alt+";
}
