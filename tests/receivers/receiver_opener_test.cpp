/*
 * Checks the way from a COM name or device path to an edge source: the name mapping, the refusal
 * of unsuitable paths, a successful open, and the failure text left by a refused one. A
 * pseudo-terminal serves as the serial line, so no hardware is needed. The refused open needs root
 * and a dialout group, and is skipped without them.
 */
#include "platform/linux/receivers/receiver_opener.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "receiver_test_support.h"
#include "support/as_nobody.h"

namespace {

// The match is exact: lower case, a missing number, COM10 (which begins with COM1) and a path that
// already names a device all give an empty string.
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
    // The FIFO has no writer, so an opener that waited for one would hang here instead of
    // returning null.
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

// A refused open names the group that owns the node, taken from the node itself, when that group
// may read it; a node only its owner may use names none.
TEST(ReceiverOpener, ARefusedOpenNamesTheGroupThatMayOpenTheNode) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the node to another group and to run as nobody";
    }
    const group* owner = getgrnam("dialout");
    if (owner == nullptr) {
        GTEST_SKIP() << "this system has no dialout group";
    }
    const std::string node = TempPath("ttyRefused");
    UniqueFd(open(node.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_EQ(chown(node.c_str(), 0, owner->gr_gid), 0);

    struct Case {
        mode_t mode;
        std::string failure;
    };
    // The bits for others are 0 in all three modes, so nobody is refused each time. Only 0660
    // gives the group its read bit (6 = 4 + 2); in 0620 the group has just 2, write, so the hint
    // is left out.
    const Case cases[] = {
        {0660, node + ": Permission denied (add yourself to the dialout group: adduser nobody "
                      "dialout as root, then log in again)"},
        {0620, node + ": Permission denied"},  // the group may write but not read
        {0600, node + ": Permission denied"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(chmod(node.c_str(), c.mode), 0);
        // Root passes the mode bits, so the open has to run as nobody. The lambda answers through
        // its return value and prints the text it got, because the expectation below can show only
        // the wanted one.
        const int exitCode = RunAsNobody([&] {
            LinuxReceiverOpener opener;
            if (opener.OpenPort(node, 0x20) != nullptr) {
                return 1;
            }
            if (opener.LastFailure() != c.failure) {
                std::fprintf(stderr, "got: %s\n", opener.LastFailure().c_str());
                return 1;
            }
            return 0;
        });
        EXPECT_EQ(exitCode, 0) << std::oct << c.mode << ": expected " << c.failure;
    }
    unlink(node.c_str());
}

}  // namespace
