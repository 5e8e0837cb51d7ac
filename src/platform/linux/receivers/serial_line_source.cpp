#include "platform/linux/receivers/serial_line_source.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include "capture/edge_source.h"

namespace {

constexpr std::uint32_t kEvCts = 0x08;
constexpr std::uint32_t kEvDsr = 0x10;
constexpr std::uint32_t kEvRlsd = 0x20;

}  // namespace

std::unique_ptr<SerialLineSource> SerialLineSource::Open(const std::string& devicePath,
                                                         std::string name, std::uint32_t commMask) {
    UniqueFd fd(open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    termios original;
    if (!fd.Valid() || tcgetattr(fd.Get(), &original) != 0 || ioctl(fd.Get(), TIOCEXCL) != 0) {
        return nullptr;
    }
    // Without CLOCAL every drop of DCD would hang the line up. The baud rate stays as it is.
    termios settings = original;
    settings.c_cflag |= CLOCAL;
    if (tcsetattr(fd.Get(), TCSANOW, &settings) != 0) {
        ioctl(fd.Get(), TIOCNXCL);
        return nullptr;
    }
    // Home-made receivers take their power from DTR and RTS. A terminal without modem lines
    // refuses this; the first probe in Start() reports it.
    const int powerLines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd.Get(), TIOCMBIS, &powerLines);
    return std::unique_ptr<SerialLineSource>(new SerialLineSource(
        std::move(fd), std::move(name), ModemLinesForMask(commMask), original));
}

SerialLineSource::SerialLineSource(UniqueFd fd, std::string name, int lines,
                                   const termios& original)
    : fd_(std::move(fd)), name_(std::move(name)), lines_(lines), original_(original) {}

SerialLineSource::~SerialLineSource() {
    tcsetattr(fd_.Get(), TCSANOW, &original_);
    ioctl(fd_.Get(), TIOCNXCL);
}

int SerialLineSource::ModemLinesForMask(std::uint32_t commMask) {
    int lines = 0;
    if (commMask & kEvRlsd) {
        lines |= TIOCM_CD;
    }
    if (commMask & kEvDsr) {
        lines |= TIOCM_DSR;
    }
    if (commMask & kEvCts) {
        lines |= TIOCM_CTS;
    }
    return lines;
}

bool SerialLineSource::Start() {
    SignalRelease::PrepareThread();
    int status = 0;
    if (ioctl(fd_.Get(), TIOCMGET, &status) != 0) {
        return false;
    }
    countsAvailable_ = ReadTransitionCount(countedTransitions_);
    return true;
}

Edge SerialLineSource::WaitForEdge() {
    CountLostEdges();
    const SignalRelease::Result result =
        release_.Wait([this] { return ioctl(fd_.Get(), TIOCMIWAIT, lines_); });
    switch (result) {
        case SignalRelease::Result::Done:
            edgeDelivered_ = true;
            return EdgeOfKind(Edge::Kind::Change);
        case SignalRelease::Result::Released:
            return EdgeOfKind(Edge::Kind::Released);
        case SignalRelease::Result::Failed:
            break;
    }
    return EdgeOfKind(Edge::Kind::Failed);
}

bool SerialLineSource::ReadTransitionCount(std::uint32_t& count) const {
    serial_icounter_struct counters = {};
    if (ioctl(fd_.Get(), TIOCGICOUNT, &counters) != 0) {
        return false;
    }
    count = 0;
    if (lines_ & TIOCM_CD) {
        count += static_cast<std::uint32_t>(counters.dcd);
    }
    if (lines_ & TIOCM_DSR) {
        count += static_cast<std::uint32_t>(counters.dsr);
    }
    if (lines_ & TIOCM_CTS) {
        count += static_cast<std::uint32_t>(counters.cts);
    }
    return true;
}

// Runs before each wait rather than after a wake, so that nothing delays the timestamp capture
// takes when the wait returns. Transitions since the previous wait that were not the one edge
// delivered did not wake anybody.
void SerialLineSource::CountLostEdges() {
    std::uint32_t now = 0;
    if (!countsAvailable_ || !ReadTransitionCount(now)) {
        return;
    }
    const std::uint32_t transitions = now - countedTransitions_;
    const std::uint32_t delivered = edgeDelivered_ ? 1 : 0;
    if (transitions > delivered) {
        lostEdges_ += transitions - delivered;
    }
    countedTransitions_ = now;
    edgeDelivered_ = false;
}
