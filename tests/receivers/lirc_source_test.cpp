/*
 * Checks how LircSource turns a stream of 32-bit LIRC values into edges, with pipes, a file and a
 * directory standing in for a receiver. Each stream test hands a descriptor to FromDescriptor and
 * takes the edges one by one through WaitBounded. An edge carries the length of the pulse or space
 * that ended at it, so LIRC_PULSE(9000) comes out as a Change with 9000 elapsed. Once the input
 * has ended and its values are used up, the source reports End.
 */
#include "platform/linux/receivers/lirc_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/lirc.h>

#include <cstdint>
#include <vector>

#include "receiver_test_support.h"

namespace {

// What the kernel delivers: native 32-bit values.
void WriteValues(Pipe& pipe, const std::vector<std::uint32_t>& values) {
    pipe.Write(values.data(), values.size() * sizeof(std::uint32_t));
}

// A missing edge ends only this helper, since ASSERT returns from the function it stands in; the
// calling test goes on to its next line.
void ExpectEdge(const std::optional<Edge>& edge, std::uint32_t micros, bool afterGap = false) {
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(edge->kind, Edge::Kind::Change);
    EXPECT_EQ(edge->elapsed, micros);
    EXPECT_EQ(edge->afterGap, afterGap);
}

TEST(LircSource, PulsesAndSpacesAreEdgesAndReportsAreSkipped) {
    Pipe pipe;
    auto source = LircSource::FromDescriptor(std::move(pipe.readEnd), "/dev/lirc0");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Name(), "/dev/lirc0");
    ASSERT_TRUE(source->Start());
    // Fourteen values, five of them reports, give ten edges: one for each of the nine durations
    // and an extra one for the start of the 561 pulse. The first space, 16777215, is the largest
    // that the 24 value bits hold.
    WriteValues(pipe,
                {LIRC_SPACE(16777215), LIRC_PULSE(9000), LIRC_SPACE(4500), LIRC_FREQUENCY(38000),
                 LIRC_PULSE(560), LIRC_TIMEOUT(125000), LIRC_SPACE(40000), LIRC_OVERFLOW(0),
                 LIRC_TIMEOUT(125000), LIRC_PULSE(561), LIRC_SPACE(1690), LIRC_OVERFLOW(0),
                 LIRC_SPACE(30000), LIRC_PULSE(562)});
    // What was written stays readable after the close; only then does the reader meet the end of
    // the stream.
    pipe.writeEnd.Reset();

    ExpectEdge(WaitBounded(*source), 16777215);
    ExpectEdge(WaitBounded(*source), 9000);
    ExpectEdge(WaitBounded(*source), 4500);
    ExpectEdge(WaitBounded(*source), 560);
    ExpectEdge(WaitBounded(*source), 40000);
    // After the overflow, the pulse follows no space: its start is the first edge after a reset.
    ExpectEdge(WaitBounded(*source), LIRC_VALUE_MASK, true);
    // The gap mark belongs to the first edge after an overflow alone, so 561 and 1690 come without
    // it.
    ExpectEdge(WaitBounded(*source), 561);
    ExpectEdge(WaitBounded(*source), 1690);
    ExpectEdge(WaitBounded(*source), 30000, true);  // a space after an overflow
    ExpectEdge(WaitBounded(*source), 562);
    const auto end = WaitBounded(*source);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->kind, Edge::Kind::End);
}

TEST(LircSource, ValueSplitAcrossWritesWaitsForTheRest) {
    Pipe pipe;
    auto source = LircSource::FromDescriptor(std::move(pipe.readEnd), "pipe");
    ASSERT_NE(source, nullptr);
    const std::uint32_t values[] = {LIRC_SPACE(4500), LIRC_PULSE(9000)};
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    // Six of the eight bytes: the whole space and the first half of the pulse.
    pipe.Write(bytes, 6);
    ExpectEdge(WaitBounded(*source), 4500);

    // The wait runs on a thread of its own because it has to block while this one writes the
    // missing bytes. No result within 50 ms shows that half a value is taken neither for an edge
    // nor for the end.
    auto rest = std::async(std::launch::async, [&] { return source->WaitForEdge(); });
    EXPECT_EQ(rest.wait_for(50ms), std::future_status::timeout);
    pipe.Write(bytes + 6, 2);
    ASSERT_EQ(rest.wait_for(kBound), std::future_status::ready);
    ExpectEdge(rest.get(), 9000);
}

// A device that never fell silent since it was made (rc-core's before its first timeout) starts
// with a pulse: its start is an edge after a long silence, so the burst keeps its first duration.
TEST(LircSource, APulseAsTheFirstValueBeginsWithItsOwnStart) {
    Pipe pipe;
    auto source = LircSource::FromDescriptor(std::move(pipe.readEnd), "/dev/lirc0");
    ASSERT_NE(source, nullptr);
    WriteValues(pipe, {LIRC_PULSE(9000), LIRC_SPACE(4500), LIRC_PULSE(562), LIRC_TIMEOUT(125000),
                       LIRC_SPACE(200000), LIRC_PULSE(9000)});
    pipe.writeEnd.Reset();
    // The added start has the longest duration there is, but no gap mark, as nothing was lost
    // before it.
    ExpectEdge(WaitBounded(*source), LIRC_VALUE_MASK);
    for (std::uint32_t micros : {9000, 4500, 562, 200000, 9000})
        ExpectEdge(WaitBounded(*source), micros);
    EXPECT_EQ(WaitBounded(*source)->kind, Edge::Kind::End);
}

TEST(LircSource, ReadsAFileToItsEnd) {
    const std::string path = TempPath("mode2.bin");
    {
        UniqueFd file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        const std::uint32_t values[] = {LIRC_SPACE(100000), LIRC_PULSE(562), LIRC_TIMEOUT(20000)};
        ASSERT_EQ(write(file.Get(), values, sizeof values), static_cast<ssize_t>(sizeof values));
    }
    auto source = LircSource::FromDescriptor(UniqueFd(open(path.c_str(), O_RDONLY)), path);
    ASSERT_NE(source, nullptr);
    ExpectEdge(WaitBounded(*source), 100000);
    ExpectEdge(WaitBounded(*source), 562);
    // The timeout report at the end of the file gives no edge, so End follows the 562 directly.
    EXPECT_EQ(WaitBounded(*source)->kind, Edge::Kind::End);
    unlink(path.c_str());
}

TEST(LircSource, ReleaseWakesAWaitOnASilentDevice) {
    Pipe pipe;
    auto source = LircSource::FromDescriptor(std::move(pipe.readEnd), "pipe");
    ASSERT_NE(source, nullptr);
    // The write end stays open and nothing has been written, so only the release can end this
    // wait.
    const auto released = ReleaseBlockedWait(*source);
    ASSERT_TRUE(released.has_value());
    EXPECT_EQ(released->kind, Edge::Kind::Released);
    // A release stays: values arriving later are not delivered.
    WriteValues(pipe, {LIRC_PULSE(560)});
    EXPECT_EQ(WaitBounded(*source)->kind, Edge::Kind::Released);
}

TEST(LircSource, ReadErrorFails) {
    // Reading a directory fails (EISDIR), as a removed device does (ENODEV).
    auto source = LircSource::FromDescriptor(
        UniqueFd(open(::testing::TempDir().c_str(), O_RDONLY | O_DIRECTORY)), "gone");
    // The directory is accepted here; the error shows only at the first wait, as Failed and not as
    // End.
    ASSERT_NE(source, nullptr);
    const auto edge = WaitBounded(*source);
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(edge->kind, Edge::Kind::Failed);
    // The message carries the name given to FromDescriptor, not the path that was opened.
    EXPECT_EQ(source->FailureMessage(), "Unable to read port gone");
}

TEST(LircSource, OpenRefusesWhatIsNoLircDevice) {
    // This path can be opened but is no LIRC device, the next does not exist; both give null.
    // FromDescriptor, in contrast, takes even a pipe.
    EXPECT_EQ(LircSource::Open("/dev/null"), nullptr);
    EXPECT_EQ(LircSource::Open("/nonexistent/lirc0"), nullptr);
}

}  // namespace
