#pragma once

#include <atomic>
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

    // Creates or empties the file through the host's file store, never through a symbolic link.
    // False when it cannot be (the trace is then lost), with the reason when asked for.
    bool Open(const std::string& path, std::string* reason = nullptr);
    void Close();
    void Write(std::string_view text);

  private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

// Debug mode: switched on by the Settings page's Save with the trigger pair (user-interface
// thread), read by the recognition worker, which then writes g_debugFile.
extern std::atomic<int> g_bDebugMode;
extern DebugTrace g_debugFile;  // opened by that Save, closed when the window closes

// Debug mode off, the trace closed.
void ResetDebugMode();
