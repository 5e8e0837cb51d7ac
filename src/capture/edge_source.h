#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What one wait of a receiver gives.
struct Edge {
    enum class Kind {
        Change,    // the line changed
        Released,  // Release() made the wait return
        End,       // the source has nothing more (a recording played to its end)
        Failed,    // the device failed (removed, read error): capture ends
    };
    Kind kind = Kind::Change;
    // Sources that measure the time themselves (a LIRC device, a recording) give the time since
    // the previous edge in microseconds; a serial line leaves it empty and capture reads the clock.
    std::optional<std::uint32_t> elapsed;
    // The time since the previous edge is unknown (the device overflowed): this change is treated
    // like the first change after a reset.
    bool afterGap = false;
};

// A wait result without a time of its own.
inline Edge EdgeOfKind(Edge::Kind kind) {
    Edge edge;
    edge.kind = kind;
    return edge;
}

// A line change whose time since the previous one the receiver measured itself.
inline Edge MeasuredChange(std::uint32_t micros, bool afterGap = false) {
    Edge edge;
    edge.elapsed = micros;
    edge.afterGap = afterGap;
    return edge;
}

// A receiver: something that blocks until the next change of the infrared line.
class EdgeSource {
  public:
    virtual ~EdgeSource() = default;
    // The name messages use: the COM name or the device path.
    virtual std::string Name() const = 0;
    // Called on the capture thread before the first wait: the first probe of the line. False
    // means the line cannot be watched ("Unable to set mask").
    virtual bool Start() = 0;
    // Called on the capture thread; blocks until the next edge or until Release().
    virtual Edge WaitForEdge() = 0;
    // Called from any thread, possibly many times: makes a pending or the next wait return.
    virtual void Release() = 0;
    // The message shown when a wait failed.
    virtual std::string FailureMessage() const { return "Unable to read port " + Name(); }
};

// A receiver this machine has, as the Settings page offers it.
struct ReceiverDevice {
    std::string path;         // what OpenPort takes: "/dev/lirc0"
    std::string description;  // what it is: "kernel infrared receiver (ITE8708 CIR transceiver)"
    int comIndex = -1;        // the COM port that names it (0 for "COM1"); -1 for none
};

// Opens receivers for start-up: a COM name ("COM1".."COM4") or a device path.
class ReceiverOpener {
  public:
    virtual ~ReceiverOpener() = default;
    // Null when the device cannot be opened. commMask selects the watched modem line.
    virtual std::unique_ptr<EdgeSource> OpenPort(const std::string& portName,
                                                 std::uint32_t commMask) = 0;
    // After an open that failed: what was opened and the system's reason, for people who need
    // more than the message; empty when unknown.
    virtual std::string LastFailure() const { return {}; }
    // The receivers present now, the best suited first; none where the system cannot tell.
    virtual std::vector<ReceiverDevice> ListReceivers() const { return {}; }
};
