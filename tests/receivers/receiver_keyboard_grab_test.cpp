// The input devices of a kernel receiver, found from its LIRC node's device number in a fake
// /sys laid out as the kernel lays it out for rc-core.

#include "platform/linux/receivers/receiver_keyboard_grab.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include "support/temp_folder.h"

namespace {

// /sys/dev/char/246:N -> devices/virtual/rc/rcN/lircN, whose device is rcN.
void AddReceiver(TempFolder& sys, int n, const std::string& protocols, bool withInput) {
    const std::string rc = "devices/virtual/rc/rc" + std::to_string(n);
    const std::string lirc = rc + "/lirc" + std::to_string(n);
    sys.Write(rc + "/protocols", protocols + "\n");
    sys.Write(lirc + "/uevent", "");
    std::filesystem::create_directory_symlink(sys.Path() / rc, sys.Path() / lirc / "device");
    if (withInput) {
        sys.Write(rc + "/input7/name", "rc-core loopback device\n");
        sys.Write(rc + "/input7/event4/uevent", "");
        sys.Write(rc + "/input7/capabilities/key", "");  // no event node
    }
    std::filesystem::create_directories(sys.Path() / "dev/char");
    std::filesystem::create_directory_symlink(sys.Path() / lirc,
                                              sys.Path() / "dev/char" / ("246:" + std::to_string(n)));
}

TEST(ReceiverKeyboardGrab, FindsTheInputDevicesOfTheReceiverAndWhetherItDecodes) {
    TempFolder sys;
    AddReceiver(sys, 0, "rc-5 [nec] rc-6 [lirc]", true);
    AddReceiver(sys, 1, "rc-5 nec [lirc]", true);
    AddReceiver(sys, 2, "[rc-6]", false);

    const ReceiverRcDevice decoding = FindReceiverRcDevice(sys.Path(), "/dev", makedev(246, 0));
    EXPECT_EQ(decoding.name, "rc0");
    EXPECT_TRUE(decoding.decodes);
    ASSERT_EQ(decoding.inputs.size(), 1u);
    EXPECT_EQ(decoding.inputs[0].node, "/dev/input/event4");
    EXPECT_EQ(decoding.inputs[0].name, "rc-core loopback device");

    EXPECT_FALSE(FindReceiverRcDevice(sys.Path(), "/dev", makedev(246, 1)).decodes);
    const ReceiverRcDevice noInput = FindReceiverRcDevice(sys.Path(), "/dev", makedev(246, 2));
    EXPECT_TRUE(noInput.decodes);
    EXPECT_TRUE(noInput.inputs.empty());
    // A character device of no rc device (a serial line, a node sysfs does not know).
    EXPECT_EQ(FindReceiverRcDevice(sys.Path(), "/dev", makedev(4, 64)).name, "");
}

}  // namespace
