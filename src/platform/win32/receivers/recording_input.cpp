// Recordings on Windows: a file, a pipe or standard input, read on a thread of the source's own,
// since a pipe's read cannot wait together with a release event.

#include <windows.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "capture/recording_source.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

namespace {

// What the reader thread and the capture thread share. The reader keeps it alive while it runs:
// a read of a pipe that cannot be cancelled outlives the source, and ends with the process.
struct ReaderState {
    explicit ReaderState(UniqueHandle handle) : input(std::move(handle)) {}

    UniqueHandle input;  // read by the reader thread only
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex: written by the reader thread, taken by the capture thread.
    std::string buffer;
    RecordingInput::Read ending = RecordingInput::Read::Data;  // End or Failed once it stopped
    bool released = false;
};

class ThreadedRecordingInput : public RecordingInput {
  public:
    explicit ThreadedRecordingInput(UniqueHandle input)
        : state_(std::make_shared<ReaderState>(std::move(input))) {}
    ~ThreadedRecordingInput() override;

    bool Begin();
    Read ReadMore(std::string& into, bool& stalled) override;
    bool SleepUntil(std::chrono::steady_clock::time_point deadline) override;
    void Release() override;
    bool Released() const override;

  private:
    static DWORD WINAPI ReaderThread(void* state);

    std::shared_ptr<ReaderState> state_;
    UniqueHandle reader_;
};

ThreadedRecordingInput::~ThreadedRecordingInput() {
    Release();
    // A read under way on a pipe ends when cancelled where the system can; otherwise the thread
    // is left to its read.
    for (int attempt = 0; reader_ && attempt < 20; ++attempt) {
        CancelSynchronousIo(reader_.Get());
        if (WaitForSingleObject(reader_.Get(), 10) != WAIT_TIMEOUT)
            break;
    }
}

bool ThreadedRecordingInput::Begin() {
    auto* shared = new std::shared_ptr<ReaderState>(state_);
    reader_.Reset(CreateThread(nullptr, 0, ReaderThread, shared, 0, nullptr));
    if (!reader_)
        delete shared;
    return reader_.Valid();
}

DWORD WINAPI ThreadedRecordingInput::ReaderThread(void* shared) {
    const std::shared_ptr<ReaderState> state = *static_cast<std::shared_ptr<ReaderState>*>(shared);
    delete static_cast<std::shared_ptr<ReaderState>*>(shared);
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        const bool read = ::ReadFile(state->input.Get(), chunk, sizeof chunk, &got, nullptr);
        const DWORD error = read ? ERROR_SUCCESS : GetLastError();
        std::lock_guard lock(state->mutex);
        if (state->released)
            return 0;
        if (got > 0)
            state->buffer.append(chunk, got);
        if (!read || got == 0) {
            // A pipe whose writer closed it ends like a file.
            state->ending = read || error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF
                                ? Read::End
                                : Read::Failed;
        }
        state->changed.notify_all();
        if (state->ending != Read::Data)
            return 0;
    }
}

RecordingInput::Read ThreadedRecordingInput::ReadMore(std::string& into, bool& stalled) {
    ReaderState& state = *state_;
    std::unique_lock lock(state.mutex);
    if (state.buffer.empty() && state.ending == Read::Data && !state.released)
        stalled = true;
    state.changed.wait(lock, [&] {
        return !state.buffer.empty() || state.ending != Read::Data || state.released;
    });
    if (state.released)
        return Read::Released;
    if (!state.buffer.empty()) {
        into += state.buffer;
        state.buffer.clear();
        return Read::Data;
    }
    return state.ending;
}

bool ThreadedRecordingInput::SleepUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(state_->mutex);
    return !state_->changed.wait_until(lock, deadline, [&] { return state_->released; });
}

void ThreadedRecordingInput::Release() {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
}

bool ThreadedRecordingInput::Released() const {
    std::lock_guard lock(state_->mutex);
    return state_->released;
}

int ErrnoFor(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        default:
            return EIO;
    }
}

UniqueHandle OpenInput(const std::string& path) {
    if (path != "-")
        return UniqueHandle(CreateFileW(Widen(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Standard input is shared: the source reads and closes a copy of it.
    HANDLE copy = nullptr;
    const HANDLE process = GetCurrentProcess();
    if (!DuplicateHandle(process, GetStdHandle(STD_INPUT_HANDLE), process, &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return {};
    return UniqueHandle(copy);
}

}  // namespace

std::unique_ptr<RecordingSource> RecordingSource::Open(const std::string& path, Playback playback,
                                                       ClockHook hook) {
    UniqueHandle input = OpenInput(path);
    if (!input) {
        errno = ErrnoFor(GetLastError());
        return nullptr;
    }
    auto reader = std::make_unique<ThreadedRecordingInput>(std::move(input));
    if (!reader->Begin()) {
        errno = ErrnoFor(GetLastError());
        return nullptr;
    }
    return std::make_unique<RecordingSource>(std::move(reader), path, playback, std::move(hook));
}
