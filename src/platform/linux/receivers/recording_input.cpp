/*
 * Reads recording bytes from a descriptor and sleeps until playback deadlines, with both waits cut
 * short by a release. Open obtains the descriptor, RecordingFromDescriptor wraps it in a reader
 * and gives that to the RecordingSource. Both waits poll the release descriptor, which stays
 * readable once requested, so a release that comes before a wait begins is noticed too.
 */
#include "platform/linux/receivers/recording_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

std::unique_ptr<RecordingSource> RecordingSource::Open(const std::string& path, Playback playback,
                                                       ClockHook hook) {
    // Non-blocking, so that opening a FIFO does not wait for its writer: reading waits instead,
    // and a release ends that wait. Standard input is shared and keeps its own flags.
    UniqueFd input(path == "-" ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                               : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!input.Valid())
        return nullptr;
    return RecordingFromDescriptor(std::move(input), path, playback, std::move(hook));
}

std::unique_ptr<RecordingSource> RecordingFromDescriptor(UniqueFd input, std::string name,
                                                         RecordingSource::Playback playback,
                                                         RecordingSource::ClockHook hook) {
    auto reader = std::make_unique<DescriptorRecordingInput>(std::move(input));
    if (!reader->Valid())
        return nullptr;
    return std::make_unique<RecordingSource>(std::move(reader), std::move(name), playback,
                                             std::move(hook));
}

// The first poll has a zero timeout and only asks whether data is there already. If not, stalled
// is set and the next poll waits without limit. stalled is never reset here, so clearing it is up
// to the caller.
RecordingInput::Read DescriptorRecordingInput::ReadMore(std::string& into, bool& stalled) {
    pollfd fds[2] = {{input_.Get(), POLLIN, 0}, {release_.Descriptor(), POLLIN, 0}};
    int timeout = 0;
    for (;;) {
        const int ready = poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR)
            return Read::Failed;
        if (ready <= 0) {
            if (ready == 0) {
                stalled = true;
                timeout = -1;
            }
            continue;
        }
        // Tested before the input, so a release wins even when data is waiting.
        if (fds[1].revents != 0)
            return Read::Released;
        char chunk[65536];
        const ssize_t got = read(input_.Get(), chunk, sizeof chunk);
        if (got > 0) {
            into.append(chunk, static_cast<std::size_t>(got));
            return Read::Data;
        }
        if (got == 0)
            return Read::End;
        // An interrupted read, or one that finds nothing after all, goes back to poll.
        if (errno != EINTR && errno != EAGAIN)
            return Read::Failed;
    }
}

// Returns true once the deadline has passed, without looking at the release in that case. The
// remaining time is computed afresh on each turn, so an interrupted wait does not lengthen the
// sleep.
bool DescriptorRecordingInput::SleepUntil(std::chrono::steady_clock::time_point deadline) {
    pollfd released = {release_.Descriptor(), POLLIN, 0};
    for (;;) {
        const auto remaining = deadline - std::chrono::steady_clock::now();
        if (remaining <= std::chrono::steady_clock::duration::zero())
            return true;
        const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
        // 1,500,000,000 ns become 1 s and 500,000,000 ns, since tv_nsec must stay below one
        // second.
        const timespec timeout = {static_cast<time_t>(nanos / 1000000000),
                                  static_cast<long>(nanos % 1000000000)};
        const int ready = ppoll(&released, 1, &timeout, nullptr);
        if (ready > 0)
            return false;
        if (ready < 0 && errno != EINTR)
            return true;  // cannot wait: deliver now rather than spin
    }
}
