#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/linux/x11/x11_display.h"

// Types keys through the XTest extension on a connection of its own. A keysym that no key of the
// current map carries is bound to a spare key code, which stays reserved for that keysym until
// this object is destroyed (then it is emptied again): a client that reads the map when the
// event arrives still finds the keysym there.
class XTestKeyboard {
  public:
    XTestKeyboard() = default;
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // One press or release of the key of a virtual-key code; a code without a key is skipped.
    void Send(std::uint32_t virtualKey, bool release);

  private:
    KeyCode KeycodeFor(std::uint32_t virtualKey);
    KeyCode BindSpareKeycode(Display* display, KeySym keysym);

    X11Display display_;
    bool xtestChecked_ = false;
    bool xtestPresent_ = false;
    std::map<std::uint32_t, KeyCode> pressed_;  // the key each held code went down on
    std::vector<std::pair<KeyCode, KeySym>> reserved_;
};
