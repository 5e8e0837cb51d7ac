#include "platform/linux/receivers/receiver_opener.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "receiver_test_support.h"
#include "support/as_nobody.h"
#include "support/temp_folder.h"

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

// Whether anything opened the path since the watch began (inotify sees every open of the node).
class OpenWatch {
  public:
    explicit OpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(inotify_add_watch(fd_.Get(), path.c_str(), IN_OPEN), 0) << path;
    }
    bool Opened() const {
        char events[4096];
        return read(fd_.Get(), events, sizeof events) > 0;
    }

  private:
    UniqueFd fd_;
};

// What is not a character device, or is one of another class than a receiver's, is refused
// with its reason before anything opens it.
TEST(ReceiverOpener, WhatIsNeitherLircNorATerminalIsRefusedUnopened) {
    TempFolder folder;
    const std::string file = folder.Write("plain.txt", "");
    const std::string fifo = (folder.Path() / "fifo").string();
    const std::string subfolder = (folder.Path() / "folder").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(subfolder);
    // A node of its own for /dev/null, which others open all the time (root only).
    std::string null = (folder.Path() / "null").string();
    const bool ownNull = mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!ownNull) {
        null = "/dev/null";
    }
    const struct {
        std::string path;
        std::string failure;
        bool watched;
    } cases[] = {
        {"/nonexistent/lirc0", "/nonexistent/lirc0: No such file or directory", false},
        {file, file + ": not a character device", true},
        {fifo, fifo + ": not a character device", true},
        {subfolder, subfolder + ": not a character device", true},
        {null, null + ": neither a LIRC device nor a serial line", ownNull},
    };
    LinuxReceiverOpener opener;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<OpenWatch> watch;
        if (c.watched) {
            watch.emplace(c.path);
        }
        EXPECT_EQ(opener.OpenPort(c.path, 0x20), nullptr);
        EXPECT_EQ(opener.LastFailure(), c.failure);
        if (watch) {
            EXPECT_FALSE(watch->Opened());
        }
    }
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
    // A node of the first serial line's device number: only a serial line's node is opened.
    const std::string node = TempPath("ttyRefused");
    unlink(node.c_str());
    if (mknod(node.c_str(), S_IFCHR | 0600, makedev(4, 64)) != 0) {
        GTEST_SKIP() << "device nodes cannot be made here";
    }
    ASSERT_EQ(chown(node.c_str(), 0, owner->gr_gid), 0);

    struct Case {
        mode_t mode;
        std::string failure;
    };
    const Case cases[] = {
        {0660, node + ": Permission denied (add yourself to the dialout group: adduser nobody "
                      "dialout as root, then log in again)"},
        {0620, node + ": Permission denied"},  // the group may write but not read
        {0600, node + ": Permission denied"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(chmod(node.c_str(), c.mode), 0);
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
