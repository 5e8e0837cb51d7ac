#include "platform/linux/receivers/receiver_opener.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "receiver_test_support.h"

namespace {

TEST(ReceiverOpener, ComNamesAreTheFirstFourSerialLines) {
    EXPECT_EQ(ComPortDevicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(ComPortDevicePath("COM2"), "/dev/ttyS1");
    EXPECT_EQ(ComPortDevicePath("COM3"), "/dev/ttyS2");
    EXPECT_EQ(ComPortDevicePath("COM4"), "/dev/ttyS3");
    for (const char* other : {"COM0", "COM5", "COM10", "com1", "COM", "", "/dev/ttyS0"}) {
        EXPECT_EQ(ComPortDevicePath(other), "") << other;
    }
}

TEST(ReceiverOpener, WhatIsNeitherLircNorATerminalGivesNothing) {
    const std::string file = TempPath("plain.txt");
    const std::string fifo = TempPath("fifo");
    UniqueFd(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    LinuxReceiverOpener opener;
    for (const std::string& path : {std::string("/nonexistent/lirc0"), file, fifo,
                                    ::testing::TempDir(), std::string("/dev/null")}) {
        EXPECT_EQ(opener.OpenPort(path, 0x20), nullptr) << path;
    }
    unlink(file.c_str());
    unlink(fifo.c_str());
}

TEST(ReceiverOpener, ATerminalPathOpensASerialLineNamedByItsPath) {
    UniqueFd master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(master.Valid());
    ASSERT_EQ(grantpt(master.Get()), 0);
    ASSERT_EQ(unlockpt(master.Get()), 0);
    const std::string path = ptsname(master.Get());

    LinuxReceiverOpener opener;
    auto source = opener.OpenPort(path, 0x20);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Name(), path);
    EXPECT_FALSE(source->Start());  // a pseudo-terminal has no modem lines
}

}  // namespace
