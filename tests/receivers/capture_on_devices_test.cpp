// The capture thread on the Linux receivers: a terminal that cannot watch modem lines, and a
// LIRC stream delivered exactly as the kernel delivers it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/lirc.h>
#include <unistd.h>

#include "capture/edge_capture.h"
#include "capture/recognition_thread.h"
#include "core/host.h"
#include "core/message_host.h"
#include "platform/linux/receivers/lirc_source.h"
#include "platform/linux/receivers/receiver_opener.h"
#include "support/recording_host.h"

TEST(CaptureOnDevices, TerminalWithoutModemLinesReportsOnceAndStops) {
    HostFixture host;
    LinuxReceiverOpener opener;
    Host withOpener = GetHost();
    withOpener.receivers = &opener;
    SetHost(withOpener);

    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string terminal = ptsname(master);

    OpenCapturePort(terminal);
    ASSERT_TRUE(WaitForCaptureThreadEnd(std::chrono::seconds(5)));
    StopCapture();
    CloseCapturePort();
    EXPECT_EQ(host.messages.Texts(), std::vector<std::string>{"Unable to set mask"});
    close(master);
}

TEST(CaptureOnDevices, LircValuesBecomeDurations) {
    HostFixture host;
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const std::uint32_t values[] = {LIRC_SPACE(100000), LIRC_PULSE(9000),      LIRC_TIMEOUT(20000),
                                    LIRC_SPACE(4500),   LIRC_FREQUENCY(38000), LIRC_PULSE(562),
                                    LIRC_OVERFLOW(0),   LIRC_SPACE(1687),      LIRC_PULSE(562)};
    ASSERT_EQ(write(pipeEnds[1], values, sizeof values), static_cast<ssize_t>(sizeof values));
    close(pipeEnds[1]);

    StartCapture(LircSource::FromDescriptor(UniqueFd(pipeEnds[0]), "/dev/lirc0"),
                 Recognition::NotStarted);
    ASSERT_TRUE(WaitForCaptureThreadEnd(std::chrono::seconds(5)));
    StopCapture();
    CloseCapturePort();
    std::lock_guard lock(g_csRecog);
    // The first value ends at the first edge, which is never queued; the edge after an overflow
    // is not queued either.
    EXPECT_EQ(std::vector<std::uint32_t>(g_recogQueue.begin(), g_recogQueue.end()),
              (std::vector<std::uint32_t>{9000, 4500, 562, 562}));
    EXPECT_TRUE(host.messages.Texts().empty());
}
