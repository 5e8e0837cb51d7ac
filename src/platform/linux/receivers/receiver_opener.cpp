#include "platform/linux/receivers/receiver_opener.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/lirc.h>
#include <sys/ioctl.h>
#include <termios.h>

#include "platform/linux/receivers/lirc_source.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/receivers/serial_line_source.h"

namespace {

enum class DeviceKind { Lirc, Terminal, Other, Unopenable };

DeviceKind ProbeDevice(const std::string& path) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid()) {
        return DeviceKind::Unopenable;
    }
    std::uint32_t features = 0;
    if (ioctl(fd.Get(), LIRC_GET_FEATURES, &features) == 0) {
        return DeviceKind::Lirc;
    }
    termios settings;
    if (tcgetattr(fd.Get(), &settings) == 0) {
        return DeviceKind::Terminal;
    }
    return DeviceKind::Other;
}

}  // namespace

std::string ComPortDevicePath(const std::string& portName) {
    for (char n = '1'; n <= '4'; ++n) {
        if (portName == std::string("COM") + n) {
            return std::string("/dev/ttyS") + static_cast<char>(n - 1);
        }
    }
    return {};
}

std::unique_ptr<EdgeSource> LinuxReceiverOpener::OpenPort(const std::string& portName,
                                                          std::uint32_t commMask) {
    const std::string comPath = ComPortDevicePath(portName);
    const std::string path = comPath.empty() ? portName : comPath;
    errno = 0;
    std::unique_ptr<EdgeSource> source;
    std::string reason = "it cannot be used as a receiver";
    if (!comPath.empty()) {
        source = SerialLineSource::Open(comPath, portName, commMask);
    } else {
        switch (ProbeDevice(portName)) {
            case DeviceKind::Lirc:
                source = LircSource::Open(portName);  // a LIRC device has no comm mask
                reason = "the LIRC device cannot deliver pulse timings (mode2)";
                break;
            case DeviceKind::Terminal:
                source = SerialLineSource::Open(portName, portName, commMask);
                break;
            case DeviceKind::Other:
                errno = 0;
                reason = "neither a LIRC device nor a serial line";
                break;
            case DeviceKind::Unopenable:
                break;
        }
    }
    if (!source) {
        lastFailure_ = path + ": " + (errno != 0 ? std::strerror(errno) : reason);
    }
    return source;
}
