#include "platform/linux/receivers/receiver_opener.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/lirc.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/linux/receivers/lirc_source.h"
#include "platform/linux/receivers/receiver_keyboard_grab.h"
#include "platform/linux/receivers/receiver_list.h"
#include "platform/linux/receivers/serial_line_source.h"
#include "platform/linux/unique_fd.h"

namespace {

constexpr char kNeitherLircNorSerial[] = "neither a LIRC device nor a serial line";

// Unopenable is kept apart from Other because errno then still holds the reason open() failed,
// which OpenPort reports.
enum class DeviceKind { Lirc, Terminal, Other, Unopenable };

// The kernel's class of a character device ("lirc", "tty", "mem", ...) from sysfs; empty when
// sysfs has no entry for it (a pseudo-terminal, a system without sysfs).
std::string DeviceClass(const std::filesystem::path& sysFolder, dev_t device) {
    std::error_code error;
    const std::filesystem::path subsystem =
        std::filesystem::read_symlink(CharDeviceSysFolder(sysFolder, device) / "subsystem", error);
    return error ? std::string() : subsystem.filename().string();
}

// Why the path cannot be a receiver, decided before anything opens it: only a character device
// of a receiver's class (or of a class sysfs does not know) is opened. Empty when it may be
// probed. When the path cannot be looked at, errno stays as stat left it.
std::string NoReceiverReason(const std::filesystem::path& sysFolder, const std::string& path) {
    struct stat node;
    if (stat(path.c_str(), &node) != 0)
        return std::strerror(errno);
    std::string reason;
    if (!S_ISCHR(node.st_mode)) {
        reason = "not a character device";
    } else if (const std::string kind = DeviceClass(sysFolder, node.st_rdev);
               !kind.empty() && kind != "lirc" && kind != "tty") {
        reason = kNeitherLircNorSerial;
    }
    errno = 0;
    return reason;
}

// Tries the LIRC query first and the terminal query second, on a descriptor that lives only for
// the probe. O_NOCTTY keeps a terminal from becoming the controlling terminal of this process, and
// O_NONBLOCK keeps the open from waiting for carrier on a serial line.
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

// Whoever belongs to the group that owns a device node may open it, when its mode lets the group
// read it (serial lines belong to dialout on Debian). Empty when the group does not help.
std::string GroupThatMayOpen(const std::string& path) {
    struct stat node;
    // Group 0 gives no hint, even when the mode lets it read the node.
    if (stat(path.c_str(), &node) != 0 || node.st_gid == 0 || (node.st_mode & S_IRGRP) == 0) {
        return {};
    }
    std::vector<char> buffer(16384);
    group entry;
    group* found = nullptr;
    // A group id without an entry returns 0 but leaves found null, so both results are tested.
    if (getgrgid_r(node.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return {};
    }
    // gr_name points into buffer, so the name has to be copied into the result before buffer is
    // destroyed.
    return found->gr_name;
}

std::string UserName() {
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return "$USER";
    }
    return found->pw_name;
}

// "/dev/ttyS3: Permission denied (add yourself to the dialout group: ...)".
std::string RefusalWithGroup(const std::string& path) {
    std::string failure = path + ": " + std::strerror(EACCES);
    const std::string group = GroupThatMayOpen(path);
    if (!group.empty()) {
        failure += " (add yourself to the " + group + " group: adduser " + UserName() + " " +
                   group + " as root, then log in again)";
    }
    return failure;
}

}  // namespace

std::string ComPortDevicePath(const std::string& portName) {
    for (char n = '1'; n <= '4'; ++n) {
        // The match is exact: "COM3" gives "/dev/ttyS2", while "com3" and "COM5" give the empty
        // string and are then treated as paths.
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
    } else if (std::string refusal = NoReceiverReason(classFolder_.parent_path(), portName);
               !refusal.empty()) {
        reason = refusal;
    } else {
        switch (ProbeDevice(portName)) {
            case DeviceKind::Lirc:
                // a LIRC device has no comm mask
                source = LircSource::Open(portName, classFolder_.parent_path(), deviceFolder_);
                reason = "the LIRC device cannot deliver pulse timings (mode2)";
                break;
            case DeviceKind::Terminal:
                source = SerialLineSource::Open(portName, portName, commMask);
                break;
            case DeviceKind::Other:
                errno = 0;
                reason = kNeitherLircNorSerial;
                break;
            case DeviceKind::Unopenable:
                break;
        }
    }
    if (!source && errno == EACCES) {
        lastFailure_ = RefusalWithGroup(path);
    } else if (!source) {
        lastFailure_ = path + ": " + (errno != 0 ? std::strerror(errno) : reason);
    }
    return source;
}

std::vector<ReceiverDevice> LinuxReceiverOpener::ListReceivers() const {
    return ListReceiverDevices(deviceFolder_, classFolder_);
}
