#pragma once

#include "core/parallel_port_device.h"

// Windows gives user programs no access to I/O ports, and this build carries no driver that
// would: the probe fails, so the port is reported missing and no port operation is attempted.
class NoParallelPort : public ParallelPortDevice {
  public:
    bool CanOpenFirstPort() override { return false; }
    bool Probe() override { return false; }
    bool Load(std::uint16_t) override { return false; }
    std::uint8_t ReadData(std::uint16_t) override { return 0; }
    void WriteData(std::uint16_t, std::uint8_t) override {}
};
