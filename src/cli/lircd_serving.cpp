/*
 * Turns the text of a socket option into a setting and starts the server from that option or,
 * without one, from the stored setting. An empty path in an enabled setting stands for the default
 * socket and is resolved only when serving starts.
 */
#include "cli/lircd_serving.h"

#include <shared_mutex>

#include "cli/terminal_text.h"
#include "core/library_lock.h"
#include "platform/lircd_socket_server.h"

std::optional<LircdSocketSetting> LircdSocketChoice(const std::string& text,
                                                    const std::string& option) {
    if (text == "on")
        return LircdSocketSetting{true, {}};
    if (text == "off")
        return LircdSocketSetting{false, {}};
    if (text.starts_with('/'))
        return LircdSocketSetting{true, text};
    PrintProblem(option + " takes on (the default socket), off or an absolute path, not \"" +
                 EscapeControls(text) + "\"");
    return std::nullopt;
}

bool StartLircdServing(const std::optional<LircdSocketSetting>& option, LircdSocketServer& server) {
    LircdSocketSetting setting;
    if (option) {
        setting = *option;
    } else {
        // The setting is copied under the lock, which is released before the server starts.
        std::shared_lock lock(g_libraryLock);
        setting = LircdSocket();
    }
    if (!setting.enabled)
        return true;
    std::string problem;
    std::optional<std::string> path =
        setting.path.empty() ? DefaultLircdSocketPath(problem) : setting.path;
    // The server is not started when no default path was found; problem then holds the reason.
    if (path && server.Start(*path, problem)) {
        PrintProblem("serving the keys to LIRC programs on " + EscapeControls(*path));
        return true;
    }
    PrintProblem("the keys are not served to LIRC programs: " + EscapeControls(problem));
    return !option;
}
