#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/keyboard_injector.h"

class DesktopKeymap;
class EvdevKeyboard;
class UinputDevice;

// Types the engine's key events on a keyboard of the kernel's own (uinput), so that the console
// and every display server and compositor take them as a keyboard's. One device for the
// program, made when the typing thread starts (Prepare), else at the first key, and removed with
// this object; the keys are those of the keymap in force then. When the device cannot be made,
// the first key tells why, once, and nothing is typed.
class UinputKeyboardInjector : public KeyboardInjector {
  public:
    UinputKeyboardInjector();
    ~UinputKeyboardInjector() override;

    void SendKeyEvent(std::uint32_t virtualKey, bool release) override;
    void Prepare() override;

  private:
    bool Ready();  // with mutex_ held

    // All below: written and read under mutex_ by whichever thread types (the recognition
    // worker, the user-interface thread's system-key hold).
    std::mutex mutex_;
    bool tried_ = false;
    bool told_ = false;
    std::string failure_;  // why there is no keyboard
    std::unique_ptr<DesktopKeymap> keymap_;
    std::unique_ptr<UinputDevice> device_;
    std::unique_ptr<EvdevKeyboard> keyboard_;
};
