#include "platform/linux/receivers/receiver_list.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// The device families in the order they are offered.
enum class Family { Lirc, BuiltInSerial, UsbModem, UsbSerial };

struct FamilyName {
    Family family;
    std::string_view prefix;
};
constexpr std::array<FamilyName, 4> kFamilies{{{Family::Lirc, "lirc"},
                                               {Family::BuiltInSerial, "ttyS"},
                                               {Family::UsbModem, "ttyACM"},
                                               {Family::UsbSerial, "ttyUSB"}}};

struct Found {
    Family family;
    int number;
    std::string name;
};

// "ttyUSB3" is family UsbSerial, number 3; none for other names.
std::optional<Found> Classify(const std::string& name) {
    for (const FamilyName& entry : kFamilies) {
        if (!name.starts_with(entry.prefix))
            continue;
        const char* digits = name.data() + entry.prefix.size();
        const char* end = name.data() + name.size();
        int number = 0;
        auto [stop, error] = std::from_chars(digits, end, number);
        if (digits == end || error != std::errc() || stop != end)
            return std::nullopt;
        return Found{entry.family, number, name};
    }
    return std::nullopt;
}

// The first line of a small text file; empty when it cannot be read.
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The value of KEY=value in a uevent file; empty when absent.
std::string UeventValue(const fs::path& file, std::string_view key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=')
            return line.substr(key.size() + 1);
    }
    return {};
}

// The UART of a serial port as the kernel names its type ("16550A UART"); empty for "no UART"
// (type 0), which the kernel gives the ttyS nodes it makes for ports that are not there.
std::string UartName(const fs::path& tty) {
    static constexpr std::array<const char*, 13> kUarts{
        "",        "8250",  "16450",    "16550",  "16550A", "Cirrus", "16650",
        "16650V2", "16750", "Startech", "16C950", "16654",  "16850"};
    const std::string type = FirstLine(tty / "type");
    int value = 0;
    auto [end, error] = std::from_chars(type.data(), type.data() + type.size(), value);
    if (type.empty() || error != std::errc() || value <= 0)
        return {};
    return value < static_cast<int>(kUarts.size()) ? std::string(kUarts[value]) + " UART"
                                                   : "UART type " + type;
}

// The product name a USB device gives, from the interface the tty hangs on or its device.
std::string UsbProduct(const fs::path& tty) {
    for (const char* up : {"device/../product", "device/../../product"}) {
        if (std::string product = FirstLine(tty / up); !product.empty())
            return product;
    }
    return {};
}

std::string WithDetail(std::string description, const std::string& detail) {
    return detail.empty() ? description : description + " (" + detail + ")";
}

// What the device is; none for a serial node without a UART.
std::optional<std::string> Describe(const Found& found, const fs::path& classFolder) {
    const fs::path tty = classFolder / "tty" / found.name;
    constexpr const char* kCoarse = ", too coarse for infrared timing";
    switch (found.family) {
        case Family::Lirc: {
            const fs::path uevent = classFolder / "lirc" / found.name / "device" / "uevent";
            std::string detail = UeventValue(uevent, "DEV_NAME");
            if (detail.empty())
                detail = UeventValue(uevent, "DRV_NAME");
            return WithDetail("kernel infrared receiver", detail);
        }
        case Family::BuiltInSerial:
            if (const std::string uart = UartName(tty); !uart.empty())
                return "serial port, " + uart;
            return std::nullopt;
        case Family::UsbModem:
            return WithDetail("USB modem", UsbProduct(tty)) + kCoarse;
        case Family::UsbSerial:
            return WithDetail("USB serial adapter", UsbProduct(tty)) + kCoarse;
    }
    return std::nullopt;
}

}  // namespace

std::vector<ReceiverDevice> ListReceiverDevices(const fs::path& deviceFolder,
                                                const fs::path& classFolder) {
    std::vector<Found> found;
    // The device folder changes while it is read (devices come and go): no step may throw.
    std::error_code error;
    for (fs::directory_iterator entry(deviceFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (std::optional<Found> device = Classify(entry->path().filename().string()))
            found.push_back(*device);
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(a.family, a.number) < std::tie(b.family, b.number);
    });
    std::vector<ReceiverDevice> devices;
    for (const Found& device : found) {
        std::optional<std::string> description = Describe(device, classFolder);
        if (!description)
            continue;
        const bool isCom = device.family == Family::BuiltInSerial && device.number < 4;
        devices.push_back(
            {(deviceFolder / device.name).string(), *description, isCom ? device.number : -1});
    }
    return devices;
}
