#pragma once

#include <cstdint>

class ParallelPortDevice {
  public:
    virtual ~ParallelPortDevice() = default;
    // Whether the system's first parallel port can be opened (the availability test).
    virtual bool CanOpenFirstPort() = 0;
    // Whether the port component is there at all; asked once per run, before any binding.
    virtual bool Probe() { return true; }
    // Binds the port at the base address, releasing the one bound before; called at the first
    // use of each address in force. False: no port operation may be attempted at that address.
    virtual bool Load(std::uint16_t baseAddress) = 0;
    virtual std::uint8_t ReadData(std::uint16_t address) = 0;
    virtual void WriteData(std::uint16_t address, std::uint8_t value) = 0;
};
