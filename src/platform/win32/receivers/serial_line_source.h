#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "capture/edge_source.h"
#include "platform/win32/receivers/comm_port.h"
#include "platform/win32/unique_handle.h"

// A receiver wired to one modem-status input (DCD, DSR or CTS) of a serial port. DTR and RTS are
// raised to power the receiver, and each completed overlapped WaitCommEvent on the watched line's
// event is one edge; a release event ends a wait (the pending one is cancelled). The port's
// settings are given back on close.
class SerialLineSource : public EdgeSource {
  public:
    // Null, with GetLastError() set, when the port's settings cannot be read. name is what
    // messages call the port.
    static std::unique_ptr<SerialLineSource> Open(std::unique_ptr<CommPort> port, std::string name,
                                                  std::uint32_t commMask);
    ~SerialLineSource() override;

    std::string Name() const override { return name_; }
    // Selects the line's event (SetCommMask) and reads the lines once: false when the port
    // cannot watch them.
    bool Start() override;
    Edge WaitForEdge() override;
    void Release() override { SetEvent(release_.Get()); }

  private:
    SerialLineSource(std::unique_ptr<CommPort> port, std::string name, std::uint32_t commMask,
                     const DCB& original);

    std::unique_ptr<CommPort> port_;
    std::string name_;
    std::uint32_t commMask_;
    DCB original_;
    UniqueHandle release_;    // manual reset: once set, every later wait returns at once
    UniqueHandle completed_;  // the overlapped wait's event
};
