/*
 * Keeps one message log for the whole process, installed as the host on first use and emptied
 * before each run.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "capture/program_reset.h"
#include "core/host.h"
#include "core/message_host.h"

MessageAnswer MessageLog::ShowMessage(const std::string& text, MessageButtons buttons,
                                      MessageIcon) {
    texts.push_back(text);
    return DefaultAnswer(buttons);
}

namespace {

MessageLog& InstallLog() {
    // Static, because the host is given a pointer to it that must outlive this call.
    static MessageLog log;
    ResetProgramState();
    Host host;
    host.messages = &log;
    SetHost(host);
    return log;
}

}  // namespace

MessageLog& StartRun() {
    static MessageLog& log = InstallLog();
    log.texts.clear();
    return log;
}

void Require(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "invariant failed: %s\n", what);
    std::abort();
}

std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    // Copies nothing: the view lasts only as long as data, and size sets its length, so zero bytes
    // stay in.
    return {reinterpret_cast<const char*>(data), size};
}
