#include "core/debug_trace.h"

#include "core/file_store.h"
#include "core/host.h"

std::atomic<int> g_bDebugMode{0};
DebugTrace g_debugFile;

void ResetDebugMode() {
    g_bDebugMode = 0;
    g_debugFile.Close();
}

DebugTrace::~DebugTrace() {
    Close();
}

bool DebugTrace::Open(const std::string& path, std::string* reason) {
    std::lock_guard lock(mutex_);
    if (file_)
        std::fclose(file_);
    std::string why = "no file store";
    FileStore* files = GetHost().files;
    file_ = files ? files->OpenForWriting(path, why) : nullptr;
    if (!file_ && reason)
        *reason = why;
    return file_ != nullptr;
}

void DebugTrace::Close() {
    std::lock_guard lock(mutex_);
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

void DebugTrace::Write(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!file_)
        return;
    // Text between newlines goes out in one piece: "a\nb" becomes "a", CR LF, "b".
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n')
            continue;
        std::fwrite(text.data() + start, 1, i - start, file_);
        std::fwrite("\r\n", 1, 2, file_);
        start = i + 1;
    }
    std::fwrite(text.data() + start, 1, text.size() - start, file_);
}
