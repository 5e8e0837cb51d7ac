/*
 * Turns the 32-bit values of a LIRC device, or of another descriptor, into edges. WaitForEdge
 * takes values from a byte buffer and has it refilled when less than a whole value is left; the
 * refill sleeps on the input and the release event together, so a release request ends the wait.
 * Flags carried from call to call remember a preceding space, an overflow and a pulse still to be
 * given. A source from a device also holds the receiver's input devices from Start until the
 * device fails.
 */
#include "platform/linux/receivers/lirc_source.h"

#include <fcntl.h>
#include <linux/lirc.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "capture/edge_source.h"

std::unique_ptr<LircSource> LircSource::Open(const std::string& devicePath,
                                             const std::filesystem::path& sysFolder,
                                             const std::filesystem::path& deviceFolder) {
    // Non-blocking, so that a read that finds nothing returns to poll, where a release request can
    // still be noticed.
    UniqueFd fd(open(devicePath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    std::uint32_t features = 0;
    if (!fd.Valid() || ioctl(fd.Get(), LIRC_GET_FEATURES, &features) != 0 ||
        (features & LIRC_CAN_REC_MODE2) == 0) {
        return nullptr;
    }
    std::uint32_t mode = LIRC_MODE_MODE2;
    if (ioctl(fd.Get(), LIRC_SET_REC_MODE, &mode) != 0) {
        return nullptr;
    }
    struct stat node;
    ReceiverRcDevice receiver;
    // The device number must be read before the descriptor is moved into the source. If it cannot
    // be had, receiver stays empty and no input device is taken.
    if (fstat(fd.Get(), &node) == 0 && S_ISCHR(node.st_mode))
        receiver = FindReceiverRcDevice(sysFolder, deviceFolder, node.st_rdev);
    auto source =
        std::unique_ptr<LircSource>(new LircSource(std::move(fd), devicePath, Edge::Kind::Failed));
    source->keyboardGrab_ = ReceiverKeyboardGrab(std::move(receiver));
    return source->release_.Valid() ? std::move(source) : nullptr;
}

bool LircSource::Start() {
    // An input device that cannot be taken does not stop the capture, so the result is true
    // regardless.
    keyboardGrab_.Take();
    return true;
}

std::unique_ptr<LircSource> LircSource::FromDescriptor(UniqueFd input, std::string name) {
    auto source = std::unique_ptr<LircSource>(
        new LircSource(std::move(input), std::move(name), Edge::Kind::End));
    return source->release_.Valid() ? std::move(source) : nullptr;
}

LircSource::LircSource(UniqueFd input, std::string name, Edge::Kind atEndOfInput)
    : input_(std::move(input)), name_(std::move(name)), atEndOfInput_(atEndOfInput) {}

Edge LircSource::WaitForEdge() {
    for (;;) {
        // Checked on each round, before buffered values, so a release does not wait for the buffer
        // to run empty.
        if (release_.Requested()) {
            return EdgeOfKind(Edge::Kind::Released);
        }
        if (pendingPulse_) {
            const std::uint32_t pulse = *pendingPulse_;
            pendingPulse_.reset();
            afterSpace_ = false;
            return MeasuredChange(pulse);
        }
        std::uint32_t value = 0;
        if (!TakeValue(value)) {
            const Edge::Kind read = ReadMore();
            if (read == Edge::Kind::Failed) {
                keyboardGrab_.GiveBack();  // the device is gone or broken: so are its keys
            }
            if (read != Edge::Kind::Change) {
                return EdgeOfKind(read);
            }
            continue;
        }
        switch (LIRC_MODE2(value)) {
            case LIRC_MODE2_PULSE:
            case LIRC_MODE2_SPACE: {
                // Example: a pulse of 9000 comes first. This call returns a space of 16777215, the
                // largest 24-bit value, and the next call returns the 9000. A space of 4500 then
                // sets afterSpace_, so the pulse after it is returned directly.
                if (LIRC_IS_PULSE(value) && !afterSpace_) {  // the silence before it, then it
                    pendingPulse_ = LIRC_VALUE(value);
                    value = LIRC_SPACE(LIRC_VALUE_MASK);
                }
                afterSpace_ = !LIRC_IS_PULSE(value);
                // The mark goes to the first edge after the overflow only. If a pulse follows,
                // that edge is the silence put before it.
                const Edge edge = MeasuredChange(LIRC_VALUE(value), afterOverflow_);
                afterOverflow_ = false;
                return edge;
            }
            case LIRC_MODE2_OVERFLOW:
                afterOverflow_ = true;
                // Values were lost, so a space read before the overflow no longer counts as
                // preceding the next pulse.
                afterSpace_ = false;
                break;
            default:  // timeout and carrier frequency reports
                break;
        }
    }
}

bool LircSource::TakeValue(std::uint32_t& value) {
    if (end_ - begin_ < sizeof value) {
        return false;
    }
    std::memcpy(&value, buffer_ + begin_, sizeof value);
    begin_ += sizeof value;
    return true;
}

Edge::Kind LircSource::ReadMore() {
    // A device delivers whole values; a pipe may split one, so a partial value moves to the front.
    std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
    // Fewer than four bytes are left here, so the read below has room for at least 509 and a
    // result of 0 can only mean the end of the input.
    end_ -= begin_;
    begin_ = 0;
    pollfd fds[2] = {{input_.Get(), POLLIN, 0}, {release_.Descriptor(), POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Edge::Kind::Failed;
        }
        if (fds[1].revents != 0) {
            return Edge::Kind::Released;
        }
        // Read whatever poll reported for the input: a hang-up or error then shows in read's own
        // result.
        const ssize_t got = read(input_.Get(), buffer_ + end_, sizeof buffer_ - end_);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return Edge::Kind::Change;
        }
        if (got == 0) {
            return atEndOfInput_;
        }
        // An interrupted read or one that finds no data is no failure: poll again.
        if (errno != EINTR && errno != EAGAIN) {
            return Edge::Kind::Failed;
        }
    }
}
