/*
 * Runs the parallel port code over a made-up /proc and /dev tree, so no hardware or kernel driver
 * is needed. A port address is matched to a parport number through the base-addr files, and that
 * number picks the device node to open. The plain class shows what happens when claiming fails,
 * and a subclass replaces claiming and register access so that writes can be read back from files.
 * Counting open descriptors before and after shows whether a device was released.
 */
#include "platform/linux/devices/parport_device.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/host.h"
#include "parport/parallel_port.h"
#include "settings/settings_in_force.h"
#include "support/recording_host.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The listing's own descriptor is counted too, in every call alike, so only differences between
// two counts mean anything.
std::size_t OpenDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// A /proc and /dev tree as the kernel shows it with two ports: parport0 at 0x378 (888) and
// parport1 at 0x278 (632). The device nodes are plain files, which cannot be claimed.
class FakeParportTree : public ::testing::Test {
  protected:
    FakeParportTree() {
        folder.Write("proc/sys/dev/parport/parport0/base-addr", "888\t1912\n");
        folder.Write("proc/sys/dev/parport/parport0/irq", "7\n");
        folder.Write("proc/sys/dev/parport/parport1/base-addr", "632\t1656\n");
        // This neighbour of the ports has no number and no base-addr file, so the search has to
        // pass over it.
        folder.Write("proc/sys/dev/parport/default/spintime", "500\n");
        folder.Write("dev/parport0", "");
        folder.Write("dev/parport1", "");
    }
    std::string Proc() const { return (folder.Path() / "proc").string(); }
    std::string Dev() const { return (folder.Path() / "dev").string(); }

    TempFolder folder;
};

TEST_F(FakeParportTree, FindsThePortByTheFirstNumberOfItsBaseAddress) {
    EXPECT_EQ(FindParportByBase(Proc(), 0x378), 0);
    EXPECT_EQ(FindParportByBase(Proc(), 0x278), 1);
    EXPECT_EQ(FindParportByBase(Proc(), 1656), std::nullopt);  // the second number is no base
    EXPECT_EQ(FindParportByBase(Proc(), 0x3BC), std::nullopt);
    EXPECT_EQ(FindParportByBase(Proc() + "/missing", 0x378), std::nullopt);
}

TEST_F(FakeParportTree, WithoutAPortAtTheAddressNothingIsOpenedOrUsed) {
    std::size_t descriptors = OpenDescriptorCount();
    PpdevParallelPort port(Proc(), Dev());
    EXPECT_FALSE(port.Load(0x3BC));
    // With no port bound the write has nowhere to go and the read gives 0; the empty file below
    // confirms that the byte did not land in parport0 instead.
    port.WriteData(0x3BC, 0xFF);
    EXPECT_EQ(port.ReadData(0x3BC), 0);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    EXPECT_EQ(fs::file_size(folder.Path() / "dev/parport0"), 0u);
}

TEST_F(FakeParportTree, ADeviceThatCannotBeClaimedIsNotBoundAndNotKeptOpen) {
    std::size_t descriptors = OpenDescriptorCount();
    {
        // The node opens but the claim fails, so the descriptor must be given back. The second
        // half removes the node, so that opening itself fails.
        PpdevParallelPort port(Proc(), Dev());
        EXPECT_FALSE(port.Load(0x278));
        EXPECT_EQ(port.ReadData(0x278), 0);
    }
    fs::remove(folder.Path() / "dev/parport1");
    PpdevParallelPort port(Proc(), Dev());
    EXPECT_FALSE(port.Load(0x278));
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

TEST_F(FakeParportTree, FirstPortTestOpensParport0AndClosesItAgain) {
    std::size_t descriptors = OpenDescriptorCount();
    // True although a plain file cannot be claimed: this test asks only whether the node opens.
    EXPECT_TRUE(PpdevParallelPort(Proc(), Dev()).CanOpenFirstPort());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    fs::remove(folder.Path() / "dev/parport0");
    EXPECT_FALSE(PpdevParallelPort(Proc(), Dev()).CanOpenFirstPort());
}

// The port over plain files: the first byte of dev/parportN stands for its data register, and
// claiming always succeeds.
class FileRegisterPort : public PpdevParallelPort {
  public:
    using PpdevParallelPort::PpdevParallelPort;

  protected:
    bool Claim(int) override { return true; }
    void Unclaim(int) override {}
    // Reading and writing at offset 0 leaves the file position out of it, so each access meets the
    // same single byte.
    bool ReadRegister(int fd, std::uint8_t& value) override { return pread(fd, &value, 1, 0) == 1; }
    void WriteRegister(int fd, std::uint8_t value) override {
        ASSERT_EQ(pwrite(fd, &value, 1, 0), 1);
    }
};

TEST_F(FakeParportTree, ANewAddressBindsItsPortAndReleasesTheOldOne) {
    std::size_t descriptors = OpenDescriptorCount();
    HostFixture host;
    FileRegisterPort port(Proc(), Dev());
    // The host is copied, changed and set again, so its other members stay as they were.
    Host withPort = GetHost();
    withPort.parallelPort = &port;
    SetHost(withPort);
    g_settingsPage.m_bParallelPortAccess = 1;

    g_wParallelPortAddress = 0x378;
    // Nothing calls Load here: the write itself binds the port for the current address, which adds
    // one descriptor.
    WriteDataByte(0x05);
    EXPECT_EQ(ReadWholeFile(folder.Path() / "dev/parport0"), "\x05");
    EXPECT_EQ(OpenDescriptorCount(), descriptors + 1);

    g_wParallelPortAddress = 0x278;  // Settings saved
    WriteDataByte(0x07);
    EXPECT_EQ(ReadWholeFile(folder.Path() / "dev/parport1"), "\x07");
    // The old port still holds 5, so the 7 went to the new port alone.
    EXPECT_EQ(ReadWholeFile(folder.Path() / "dev/parport0"), "\x05");
    EXPECT_EQ(OpenDescriptorCount(), descriptors + 1);  // parport0 let go

    g_wParallelPortAddress = 0x3BC;  // no port there: nothing is written, nothing stays open
    WriteDataByte(0x09);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

TEST_F(FakeParportTree, WithoutTheKernelsParportTreeThereIsNoPort) {
    // The probe succeeds even though these nodes cannot be claimed, so it does not promise a
    // usable port.
    EXPECT_TRUE(PpdevParallelPort(Proc(), Dev()).Probe());
    EXPECT_FALSE(PpdevParallelPort(Proc() + "/missing", Dev()).Probe());
}

}  // namespace
