#pragma once

#include <cstdint>

#include "core/application_launcher.h"
#include "core/keyboard_injector.h"
#include "core/parallel_port_device.h"
#include "core/window_finder.h"

// Actions that print what they would do, one line each, starting with "keys", "window",
// "launch" or "port", instead of doing it.
class DryRunActions : public KeyboardInjector,
                      public WindowFinder,
                      public ApplicationLauncher,
                      public ParallelPortDevice {
  public:
    void SendKeyEvent(std::uint32_t virtualKey, bool release) override;
    WindowId FindTopWindow(const std::string* windowClass, const std::string* title) override;
    bool ActivateWindow(WindowId window) override;
    LaunchOutcome OpenFile(const std::string& path) override;
    bool CanOpenFirstPort() override { return true; }
    bool Load(std::uint16_t baseAddress) override;
    std::uint8_t ReadData(std::uint16_t address) override;
    void WriteData(std::uint16_t address, std::uint8_t value) override;

  private:
    std::uint8_t data_ = 0;
};
