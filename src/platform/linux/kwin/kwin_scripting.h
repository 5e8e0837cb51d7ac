#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/kwin/answer_receiver.h"
#include "platform/linux/kwin/kwin_script_text.h"
#include "platform/linux/sd_bus/bus_message.h"

struct KWinTimeouts {
    int callMilliseconds = 1000;    // each D-Bus call to KWin
    int answerMilliseconds = 1000;  // the script's answer after it was started
};

// Runs KWin scripts that answer one request each, over a session-bus connection of its own.
// Every wait is bounded: a KWin that does not answer makes Run return nothing, with a line on
// standard error, and never hangs. The answers arrive as calls of our AnswerReceiver, dispatched
// by Run itself while it waits, so nothing else needs to serve the bus meanwhile. Used by one
// thread at a time.
class KWinScripting {
  public:
    explicit KWinScripting(KWinTimeouts timeouts = {});
    KWinScripting(const KWinScripting&) = delete;
    KWinScripting& operator=(const KWinScripting&) = delete;

    // Loads the script for the request (its action and arguments), runs it, waits for its
    // answer and unloads it again, whatever happened.
    std::optional<nlohmann::json> Run(nlohmann::json request);

    // Like Run, but the script stays loaded, and each answer it sends after the first goes to
    // `later` (while the bus is served, see Bus) until UnloadKept.
    std::optional<nlohmann::json> RunAndKeep(nlohmann::json request,
                                             std::function<void(const nlohmann::json&)> later);
    void UnloadKept();

    // The connection, for serving it between runs; null when the session has no bus.
    sd_bus* Bus() const { return bus_.get(); }

    // Plasma 5 or 6, asked of KWin once.
    PlasmaVersion Version();

  private:
    std::optional<nlohmann::json> RunScript(nlohmann::json request, bool keep);
    BusReply Call(const std::string& path, const char* interface, const char* method,
                  const std::vector<std::string>& texts = {});
    // The script's answer; none, with the problem, when it was not loaded, not run or did not
    // answer in time.
    std::optional<std::string> LoadAndRun(const std::string& file, const std::string& plugin,
                                          PlasmaVersion version, std::string& problem);
    std::optional<std::string> WaitForAnswer();
    std::optional<std::string> KWinOwner();

    KWinTimeouts timeouts_;
    std::string busProblem_;  // why the bus could not be reached
    BusPtr bus_;
    AnswerReceiver receiver_;
    std::optional<PlasmaVersion> version_;
    std::string keptPlugin_;  // the script RunAndKeep left loaded
};

// The answer's text at key; "" when it has none or another type there.
std::string TextIn(const nlohmann::json& answer, const char* key);
