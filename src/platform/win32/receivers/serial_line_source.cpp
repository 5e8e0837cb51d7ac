/*
 * Waits for changes on a serial port's modem line and reports them as edges. Open powers the
 * receiver and saves the old settings, Start selects the event to watch, and WaitForEdge then
 * blocks until an edge, a release or a failure.
 */
#include "platform/win32/receivers/serial_line_source.h"

std::unique_ptr<SerialLineSource> SerialLineSource::Open(std::unique_ptr<CommPort> port,
                                                         std::string name, std::uint32_t commMask) {
    DCB original{};
    original.DCBlength = sizeof original;
    if (!port->GetState(original))
        return nullptr;
    DCB powered = original;
    powered.fDtrControl = DTR_CONTROL_ENABLE;
    powered.fRtsControl = RTS_CONTROL_ENABLE;
    // Handshaking on CTS and DSR is turned off, since those inputs may carry the receiver's
    // signal.
    powered.fOutxCtsFlow = FALSE;
    powered.fOutxDsrFlow = FALSE;
    powered.fDsrSensitivity = FALSE;
    port->SetState(powered);
    port->Escape(SETDTR);
    port->Escape(SETRTS);
    return std::unique_ptr<SerialLineSource>(
        new SerialLineSource(std::move(port), std::move(name), commMask, original));
}

SerialLineSource::SerialLineSource(std::unique_ptr<CommPort> port, std::string name,
                                   std::uint32_t commMask, const DCB& original)
    : port_(std::move(port)),
      name_(std::move(name)),
      commMask_(commMask),
      original_(original),
      release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      completed_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

SerialLineSource::~SerialLineSource() {
    // A null argument cancels whatever is still pending on the port, before the event mask and the
    // settings are put back.
    port_->Cancel(nullptr);
    port_->SetMask(0);
    port_->SetState(original_);
}

bool SerialLineSource::Start() {
    DWORD lines = 0;
    return release_ && completed_ && port_->SetMask(commMask_) && port_->GetModemStatus(lines);
}

Edge SerialLineSource::WaitForEdge() {
    for (;;) {
        // Checked before each new wait, so a release that came between two calls is not missed.
        if (WaitForSingleObject(release_.Get(), 0) == WAIT_OBJECT_0)
            return EdgeOfKind(Edge::Kind::Released);
        OVERLAPPED wait{};
        wait.hEvent = completed_.Get();
        ResetEvent(completed_.Get());
        DWORD events = 0;
        if (!port_->WaitEvent(events, wait)) {
            if (GetLastError() != ERROR_IO_PENDING)
                return EdgeOfKind(Edge::Kind::Failed);
            // When both are signalled the lower index wins, so a completed edge is delivered first
            // and the release is seen by the next call.
            const HANDLE both[2] = {completed_.Get(), release_.Get()};
            if (WaitForMultipleObjects(2, both, FALSE, INFINITE) != WAIT_OBJECT_0) {
                port_->Cancel(&wait);
                // Blocks until the cancelled operation has really ended: the system may write to
                // wait and events until then, and both live on this stack frame.
                port_->WaitResult(wait, true);
                return EdgeOfKind(Edge::Kind::Released);
            }
            if (!port_->WaitResult(wait, false))
                return EdgeOfKind(Edge::Kind::Failed);
        }
        if (events & commMask_)
            return Edge{};  // the capture thread reads the clock
        if (events == 0)
            return EdgeOfKind(Edge::Kind::Failed);  // the mask was changed under us
    }
}
