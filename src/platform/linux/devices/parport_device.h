#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/parallel_port_device.h"

// The number N of the parallel port whose base address (the first of the two decimal numbers in
// PROCROOT/sys/dev/parport/parportN/base-addr) is baseAddress; the lowest such N, or nothing.
std::optional<int> FindParportByBase(const std::string& procRoot, std::uint16_t baseAddress);

// The parallel port over the kernel's ppdev driver. Probe sees whether the kernel has parallel
// ports at all. Load finds the port by its base address, opens DEVROOT/parportN and claims it
// until the next Load or destruction, releasing the port bound before. Reads and writes go to its
// data register; an address other than the bound base address reaches no port (nothing is
// written, reads give 0), as does every operation when no port is bound. The roots are parameters
// so that tests can give a tree of their own.
class PpdevParallelPort : public ParallelPortDevice {
  public:
    explicit PpdevParallelPort(std::string procRoot = "/proc", std::string devRoot = "/dev");
    ~PpdevParallelPort() override;
    PpdevParallelPort(const PpdevParallelPort&) = delete;
    PpdevParallelPort& operator=(const PpdevParallelPort&) = delete;

    // Opens DEVROOT/parport0 and closes it again.
    bool CanOpenFirstPort() override;
    // Whether PROCROOT/sys/dev/parport exists: the kernel's parport driver is loaded.
    bool Probe() override;
    // Binds the port; must happen before any read or write (the engine's access rule sees to it).
    bool Load(std::uint16_t baseAddress) override;
    std::uint8_t ReadData(std::uint16_t address) override;
    void WriteData(std::uint16_t address, std::uint8_t value) override;

  protected:
    // The ppdev requests on the open device (PPCLAIM, PPRELEASE, PPRDATA, PPWDATA); tests put a
    // plain file's first byte in the data register's place.
    virtual bool Claim(int fd);
    virtual void Unclaim(int fd);
    virtual bool ReadRegister(int fd, std::uint8_t& value);
    virtual void WriteRegister(int fd, std::uint8_t value);

  private:
    void Release();

    std::string procRoot_;
    std::string devRoot_;
    int fd_ = -1;  // the claimed port's device; -1 when none is bound
    std::uint16_t baseAddress_ = 0;
};
