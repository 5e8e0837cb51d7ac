#pragma once

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "capture/edge_source.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/receivers/serial_release_signal.h"

// A receiver wired to one modem-status input (DCD, DSR or CTS) of a serial line. The line is
// opened exclusively, CLOCAL is set, DTR and RTS are asserted to power the receiver; each wake of
// TIOCMIWAIT is one edge. The terminal settings and the exclusive mode are given back on close.
class SerialLineSource : public EdgeSource {
  public:
    // Null when devicePath cannot be opened as a terminal. name is what messages call the line.
    static std::unique_ptr<SerialLineSource> Open(const std::string& devicePath, std::string name,
                                                  std::uint32_t commMask);
    ~SerialLineSource() override;

    std::string Name() const override { return name_; }
    // Unblocks the release signal on the calling (capture) thread and probes the lines
    // (TIOCMGET): false on a terminal without modem lines, such as a pseudo-terminal.
    bool Start() override;
    Edge WaitForEdge() override;
    void Release() override { release_.Request(); }

    // Transitions of the watched line that gave no edge of their own (several in one wake, or
    // between two waits): edges the receiver lost. Stays 0 where the driver counts nothing.
    std::uint64_t LostEdges() const { return lostEdges_.load(); }

    // The TIOCM_* lines selected by a comm mask (0x20 DCD, 0x10 DSR, 0x08 CTS).
    static int ModemLinesForMask(std::uint32_t commMask);

  private:
    SerialLineSource(UniqueFd fd, std::string name, int lines, const termios& original);
    // Transitions the driver has counted on the watched lines; false where it counts none.
    bool ReadTransitionCount(std::uint32_t& count) const;
    void CountLostEdges();

    UniqueFd fd_;
    std::string name_;
    int lines_;
    termios original_;
    SignalRelease release_;
    bool countsAvailable_ = false;  // capture thread only, like the two below
    std::uint32_t countedTransitions_ = 0;
    bool edgeDelivered_ = false;
    std::atomic<std::uint64_t> lostEdges_{0};
};
