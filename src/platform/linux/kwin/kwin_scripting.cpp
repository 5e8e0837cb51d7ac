#include "platform/linux/kwin/kwin_scripting.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/sd_bus/bus_thread.h"
#include "platform/linux/unique_fd.h"

namespace {

constexpr const char* kService = "org.kde.KWin";
constexpr const char* kScriptingPath = "/Scripting";
constexpr const char* kScriptingInterface = "org.kde.kwin.Scripting";
constexpr const char* kScriptInterface = "org.kde.kwin.Script";

// Shared by all instances and threads, hence atomic. It numbers connections as well as requests,
// so the two never use the same number.
std::atomic<int> g_serial = 0;

int NextSerial() {
    return ++g_serial;
}

void Log(const std::string& text) {
    std::fprintf(stderr, "%s: KWin: %s\n", program_invocation_short_name, text.c_str());
    std::fflush(stderr);
}

std::string WhyFailed(const BusReply& reply, int timeoutMilliseconds) {
    if (TimedOut(reply))
        return "no reply within " + std::to_string(timeoutMilliseconds) + " ms";
    return reply.errorMessage;
}

// KWin reads the script from a file: a private one in the user's runtime folder, removed when
// the run is over.
class ScriptFile {
  public:
    explicit ScriptFile(const std::string& text) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        const char* temporary = std::getenv("TMPDIR");
        path_ = std::string(runtime && *runtime       ? runtime
                            : temporary && *temporary ? temporary
                                                      : "/tmp") +
                "/zorvane-kwin-XXXXXX.js";
        UniqueFd fd(mkostemps(path_.data(), 3, O_CLOEXEC));
        if (!fd) {
            problem_ = std::strerror(errno);
            path_.clear();
            return;
        }
        for (std::size_t written = 0; written < text.size();) {
            ssize_t wrote = write(fd.Get(), text.data() + written, text.size() - written);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote < 0) {
                problem_ = std::strerror(errno);
                return;
            }
            written += static_cast<std::size_t>(wrote);
        }
    }
    ~ScriptFile() {
        if (!path_.empty())
            unlink(path_.c_str());
    }
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    const std::string& Path() const { return path_; }
    // Why the script could not be written; "" when it was.
    const std::string& Problem() const { return problem_; }

  private:
    std::string path_;
    std::string problem_;
};

nlohmann::json ObjectOf(const std::string& answer) {
    nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

}  // namespace

std::string TextIn(const nlohmann::json& answer, const char* key) {
    auto found = answer.find(key);
    return found != answer.end() && found->is_string() ? found->get<std::string>() : "";
}

KWinScripting::KWinScripting(KWinTimeouts timeouts)
    : timeouts_(timeouts), bus_(OpenSessionBus(&busProblem_)), receiver_(bus_.get()) {}

BusReply KWinScripting::Call(const std::string& path, const char* interface, const char* method,
                             const std::vector<std::string>& texts) {
    MessagePtr message = NewMethodCall(bus_.get(), kService, path.c_str(), interface, method);
    if (message && sd_bus_message_set_auto_start(message.get(), 0) < 0)
        message.reset();
    for (const std::string& text : texts)
        if (message && sd_bus_message_append_basic(message.get(), 's', text.c_str()) < 0)
            message.reset();
    return CallMethod(bus_.get(), message.get(), timeouts_.callMilliseconds);
}

PlasmaVersion KWinScripting::Version() {
    if (version_)
        return *version_;
    // KWin's own report names the version of the KWin we talk to; KDE_SESSION_VERSION is only
    // what the session's start-up exported, and a service started outside it may lack it.
    BusReply reply = Call("/KWin", "org.kde.KWin", "supportInformation");
    const char* session = std::getenv("KDE_SESSION_VERSION");
    bool five = session && std::string(session) == "5";
    PlasmaVersion fallback = five ? PlasmaVersion::Five : PlasmaVersion::Six;
    if (reply.Failed())
        return fallback;  // asked again next time; loading the script says what failed
    const char* information = "";
    sd_bus_message_read_basic(reply.reply.get(), 's', &information);
    version_ = PlasmaVersionFrom(information);
    if (!version_) {
        version_ = fallback;
        Log("its support information names no version; using Plasma " +
            std::string(five ? "5" : "6") + "'s scripting names");
    }
    return *version_;
}

std::optional<nlohmann::json> KWinScripting::Run(nlohmann::json request) {
    return RunScript(std::move(request), false);
}

std::optional<nlohmann::json> KWinScripting::RunAndKeep(
    nlohmann::json request, std::function<void(const nlohmann::json&)> later) {
    receiver_.AlsoLater(
        [later = std::move(later)](const std::string& answer) { later(ObjectOf(answer)); });
    return RunScript(std::move(request), true);
}

void KWinScripting::UnloadKept() {
    receiver_.AlsoLater({});
    if (!keptPlugin_.empty())
        Call(kScriptingPath, kScriptingInterface, "unloadScript", {keptPlugin_});
    keptPlugin_.clear();
}

std::optional<std::string> KWinScripting::KWinOwner() {
    MessagePtr ask = NewMethodCall(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "GetNameOwner");
    if (ask && sd_bus_message_append_basic(ask.get(), 's', kService) < 0)
        ask.reset();
    BusReply owner = CallMethod(bus_.get(), ask.get(), timeouts_.callMilliseconds);
    const char* name = nullptr;
    if (owner.Failed() || sd_bus_message_read_basic(owner.reply.get(), 's', &name) <= 0)
        return std::nullopt;
    return name;
}

std::optional<nlohmann::json> KWinScripting::RunScript(nlohmann::json request, bool keep) {
    if (!bus_) {
        Log("the session bus cannot be reached: " + busProblem_);
        return std::nullopt;
    }
    PlasmaVersion version = Version();
    int serial = NextSerial();
    std::string token = std::to_string(serial);
    const char* unique = "";
    sd_bus_get_unique_name(bus_.get(), &unique);
    request["token"] = token;
    request["reply"] = {{"service", unique},
                        {"path", AnswerReceiver::kPath},
                        {"interface", AnswerReceiver::kInterface},
                        {"method", "Answer"}};
    ScriptFile file(KWinScriptText(version, request));
    if (!file.Problem().empty()) {
        Log("the script cannot be written: " + file.Problem());
        return std::nullopt;
    }
    std::optional<std::string> kwin = KWinOwner();
    if (!kwin) {
        Log("KWin is not on the session bus; no window is found or activated this time");
        return std::nullopt;
    }
    std::string plugin = "zorvane-" + std::to_string(getpid()) + "-" + std::to_string(serial);
    receiver_.Await(token, *kwin);
    std::string problem;
    std::optional<std::string> answer = LoadAndRun(file.Path(), plugin, version, problem);
    // Also after a failed or unanswered loadScript: the script may have been loaded all the same.
    if (keep && answer)
        keptPlugin_ = plugin;
    else
        Call(kScriptingPath, kScriptingInterface, "unloadScript", {plugin});
    if (!answer) {
        Log(problem + "; no window is found or activated this time");
        return std::nullopt;
    }
    nlohmann::json reply = ObjectOf(*answer);
    if (reply.contains("error")) {
        Log("the script failed: " + TextIn(reply, "error"));
        return std::nullopt;
    }
    return reply;
}

std::optional<std::string> KWinScripting::LoadAndRun(const std::string& file,
                                                     const std::string& plugin,
                                                     PlasmaVersion version, std::string& problem) {
    BusReply loaded = Call(kScriptingPath, kScriptingInterface, "loadScript", {file, plugin});
    if (loaded.Failed()) {
        problem = "loadScript failed: " + WhyFailed(loaded, timeouts_.callMilliseconds);
        return std::nullopt;
    }
    std::int32_t id = -1;
    sd_bus_message_read_basic(loaded.reply.get(), 'i', &id);
    if (id < 0) {
        problem = "loadScript refused the script";
        return std::nullopt;
    }
    BusReply ran = Call(ScriptObjectPath(version, id), kScriptInterface, "run");
    if (ran.Failed()) {
        problem = "run failed: " + WhyFailed(ran, timeouts_.callMilliseconds);
        return std::nullopt;
    }
    std::optional<std::string> answer = WaitForAnswer();
    if (!answer)
        problem = "the script did not answer within " +
                  std::to_string(timeouts_.answerMilliseconds) + " ms";
    return answer;
}

std::optional<std::string> KWinScripting::WaitForAnswer() {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeouts_.answerMilliseconds);
    for (;;) {
        ProcessPending(bus_.get());
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (receiver_.Received() || left.count() <= 0)
            return receiver_.Received();
        sd_bus_wait(bus_.get(), static_cast<std::uint64_t>(left.count()));
    }
}
