/*
 * Finds a parallel port by its base address and moves single bytes through its data register. Load
 * looks the number up with FindParportByBase, opens and claims the device, and only then sets fd_
 * and baseAddress_, which ReadData and WriteData check before any register access. Release gives
 * the claim back and is shared by Load and the destructor. The ioctl calls sit in virtual methods,
 * apart from this binding logic.
 */
#include "platform/linux/devices/parport_device.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>

namespace {

// N for a directory named "parportN"; nothing for any other name.
std::optional<int> ParportNumber(const std::string& name) {
    const std::string prefix = "parport";
    // At most six digits may follow the prefix, so the largest result is 999999 and the sum below
    // cannot overflow an int.
    if (!name.starts_with(prefix) || name.size() == prefix.size() ||
        name.size() > prefix.size() + 6)
        return std::nullopt;
    int number = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::optional<unsigned long> FirstNumberOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    unsigned long value = 0;
    if (!(in >> value))
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> FindParportByBase(const std::string& procRoot, std::uint16_t baseAddress) {
    std::error_code error;
    std::filesystem::directory_iterator ports(procRoot + "/sys/dev/parport", error);
    if (error)
        return std::nullopt;
    std::optional<int> found;
    for (const std::filesystem::directory_entry& entry : ports) {
        std::optional<int> number = ParportNumber(entry.path().filename().string());
        // Directory order is unspecified: a lower number found later replaces a higher one, and a
        // higher one is skipped before its file is read.
        if (!number || (found && *found < *number))
            continue;
        // A file holding "888 1912" gives 888 and so matches 0x378. An unreadable file gives an
        // empty optional, which equals no address.
        if (FirstNumberOf(entry.path() / "base-addr") == baseAddress)
            found = number;
    }
    return found;
}

PpdevParallelPort::PpdevParallelPort(std::string procRoot, std::string devRoot)
    : procRoot_(std::move(procRoot)), devRoot_(std::move(devRoot)) {}

PpdevParallelPort::~PpdevParallelPort() {
    // Virtual calls made during destruction stay in this class, so a subclass's Unclaim is not
    // reached from here.
    Release();
}

bool PpdevParallelPort::CanOpenFirstPort() {
    int fd = open((devRoot_ + "/parport0").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool PpdevParallelPort::Probe() {
    std::error_code error;
    return std::filesystem::is_directory(procRoot_ + "/sys/dev/parport", error);
}

bool PpdevParallelPort::Load(std::uint16_t baseAddress) {
    // Comes before the lookup, so a failed Load leaves no port bound, not the previous one.
    Release();
    std::optional<int> number = FindParportByBase(procRoot_, baseAddress);
    if (!number)
        return false;
    std::string device = devRoot_ + "/parport" + std::to_string(*number);
    int fd = open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!Claim(fd)) {
        close(fd);
        return false;
    }
    // Set only once the claim has succeeded, so Release never unclaims a port that was not
    // claimed.
    fd_ = fd;
    baseAddress_ = baseAddress;
    return true;
}

std::uint8_t PpdevParallelPort::ReadData(std::uint16_t address) {
    std::uint8_t value = 0;
    if (fd_ < 0 || address != baseAddress_ || !ReadRegister(fd_, value))
        return 0;
    return value;
}

void PpdevParallelPort::WriteData(std::uint16_t address, std::uint8_t value) {
    if (fd_ >= 0 && address == baseAddress_)
        WriteRegister(fd_, value);
}

bool PpdevParallelPort::Claim(int fd) {
    return ioctl(fd, PPCLAIM) == 0;
}

void PpdevParallelPort::Unclaim(int fd) {
    ioctl(fd, PPRELEASE);
}

bool PpdevParallelPort::ReadRegister(int fd, std::uint8_t& value) {
    unsigned char data = 0;
    if (ioctl(fd, PPRDATA, &data) != 0)
        return false;
    value = data;
    return true;
}

void PpdevParallelPort::WriteRegister(int fd, std::uint8_t value) {
    unsigned char data = value;
    ioctl(fd, PPWDATA, &data);
}

void PpdevParallelPort::Release() {
    if (fd_ < 0)
        return;
    Unclaim(fd_);
    close(fd_);
    fd_ = -1;
}
