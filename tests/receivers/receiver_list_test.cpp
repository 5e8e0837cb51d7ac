// The receivers offered on the Settings page and by `zorvane-cli receivers`, found in a fake
// device folder and device-class folder laid out as the kernel lays out /dev and /sys/class.

#include "platform/linux/receivers/receiver_list.h"

#include <gtest/gtest.h>

#include "platform/linux/receivers/receiver_opener.h"
#include "support/temp_folder.h"

namespace {

struct Listed {
    std::string name, description;
    int comIndex;
    bool operator==(const Listed&) const = default;
};

void PrintTo(const Listed& listed, std::ostream* out) {
    *out << listed.name << " \"" << listed.description << "\" " << listed.comIndex;
}

TEST(ReceiverList, OffersWhatIsPresentInFamilyThenNumberOrder) {
    TempFolder dev, sys;
    for (const char* node : {"ttyS0", "ttyS1", "ttyS10", "ttyS2", "ttyUSB0", "ttyACM1", "lirc1",
                             "lirc0", "ttyS", "ttyUSBx", "lirc", "tty0", "null", "ttyS3a"})
        dev.Write(node, "");
    sys.Write("tty/ttyS0/type", "4\n");   // a 16550A
    sys.Write("tty/ttyS1/type", "0\n");   // a node without a UART: no port
    sys.Write("tty/ttyS2/type", "99\n");  // a UART of a type not named here
    sys.Write("tty/ttyS10/type", "10\n");
    // Each class entry's device is a link into the device tree: a USB serial adapter's port
    // hangs on an interface of the USB device, which has the product name; a USB modem's tty
    // on the interface itself; a kernel receiver on its remote-control device.
    sys.Write("devices/usb/1-1/product", "FT232R USB UART\n");
    sys.Write("devices/usb/1-1/1-1:1.0/ttyUSB0/uevent", "");
    sys.Write("devices/usb/1-2/1-2:1.0/uevent", "");
    sys.Write("devices/rc/rc0/uevent",
              "NAME=rc-rc6-mce\nDRV_NAME=mceusb\nDEV_NAME=eHome Infrared Transceiver\n");
    sys.Write("devices/rc/rc1/uevent", "DRV_NAME=gpio-ir-recv\n");
    const std::pair<const char*, const char*> links[] = {
        {"tty/ttyUSB0", "devices/usb/1-1/1-1:1.0/ttyUSB0"},
        {"tty/ttyACM1", "devices/usb/1-2/1-2:1.0"},
        {"lirc/lirc0", "devices/rc/rc0"},
        {"lirc/lirc1", "devices/rc/rc1"}};
    for (const auto& [entry, target] : links) {
        std::filesystem::create_directories(sys.Path() / entry);
        std::filesystem::create_directory_symlink(sys.Path() / target,
                                                  sys.Path() / entry / "device");
    }

    std::vector<Listed> listed;
    for (const ReceiverDevice& device :
         LinuxReceiverOpener(dev.Path(), sys.Path()).ListReceivers()) {
        const std::string path = device.path;
        EXPECT_EQ(path.rfind((dev.Path() / "").string(), 0), 0u) << path;
        listed.push_back({path.substr(path.rfind('/') + 1), device.description, device.comIndex});
    }
    const std::string coarse = ", too coarse for infrared timing";
    const std::vector<Listed> expected = {
        {"lirc0", "kernel infrared receiver (eHome Infrared Transceiver)", -1},
        {"lirc1", "kernel infrared receiver (gpio-ir-recv)", -1},
        {"ttyS0", "serial port, 16550A UART", 0},
        {"ttyS2", "serial port, UART type 99", 2},
        {"ttyS10", "serial port, 16C950 UART", -1},
        {"ttyACM1", "USB modem" + coarse, -1},
        {"ttyUSB0", "USB serial adapter (FT232R USB UART)" + coarse, -1},
    };
    EXPECT_EQ(listed, expected);
}

TEST(ReceiverList, AMissingFolderOffersNothing) {
    EXPECT_TRUE(ListReceiverDevices("/nonexistent/dev", "/nonexistent/sys").empty());
}

}  // namespace
