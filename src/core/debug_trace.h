#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

// The debug trace file. Opened and closed on the user-interface thread, written by the
// recognition worker. Each "\n" written becomes CR LF in the file.
class DebugTrace {
  public:
    DebugTrace() = default;
    DebugTrace(const DebugTrace&) = delete;
    DebugTrace& operator=(const DebugTrace&) = delete;
    ~DebugTrace();

    // Creates or empties the file. False when it cannot be created (the trace is then lost).
    bool Open(const std::string& path);
    void Close();
    void Write(std::string_view text);

  private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};
