#include "platform/linux/kwin/kwin_window_finder.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

nlohmann::json TextOrAny(const std::string* text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

KWinWindowFinder::KWinWindowFinder(KWinTimeouts timeouts) : timeouts_(timeouts) {}

KWinWindowFinder::~KWinWindowFinder() = default;

KWinScripting& KWinWindowFinder::Scripting() {
    ThreadScripting& own = scripting_.ForThisThread();
    // Made at the first use on the calling thread, because a KWinScripting must stay on the thread
    // that made it.
    if (!own.scripting)
        own.scripting = std::make_unique<KWinScripting>(timeouts_);
    return *own.scripting;
}

WindowId KWinWindowFinder::IdOf(const std::string& internalId) {
    std::lock_guard lock(idsMutex_);
    for (std::size_t i = 0; i < internalIds_.size(); ++i) {
        if (internalIds_[i] == internalId)
            return i + 1;
    }
    internalIds_.push_back(internalId);
    return internalIds_.size();
}

std::string KWinWindowFinder::InternalIdOf(WindowId window) {
    std::lock_guard lock(idsMutex_);
    return window >= 1 && window <= internalIds_.size() ? internalIds_[window - 1] : std::string();
}

WindowId KWinWindowFinder::FindTopWindow(const std::string* windowClass, const std::string* title) {
    std::optional<nlohmann::json> answer = Scripting().Run(
        {{"action", "find"}, {"windowClass", TextOrAny(windowClass)}, {"title", TextOrAny(title)}});
    if (!answer)
        return 0;
    std::string found = TextIn(*answer, "window");
    return found.empty() ? 0 : IdOf(found);
}

std::optional<std::string> KWinWindowFinder::ActiveWindow() {
    std::optional<nlohmann::json> answer = Scripting().Run({{"action", "active"}});
    if (!answer)
        return std::nullopt;
    return TextIn(*answer, "active");
}

bool KWinWindowFinder::ActivateWindow(WindowId window) {
    std::string target = InternalIdOf(window);
    if (target.empty())
        return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    std::optional<nlohmann::json> answer =
        Scripting().Run({{"action", "activate"}, {"window", target}});
    if (!answer || answer->value("found", nlohmann::json()) != true)
        return false;
    std::optional<std::string> active = TextIn(*answer, "active");
    while (active && *active != target && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        active = ActiveWindow();
    }
    return active == target;
}

std::optional<std::vector<ListedWindow>> KWinWindowFinder::ListWindows() {
    std::optional<nlohmann::json> answer = Scripting().Run({{"action", "list"}});
    if (!answer)
        return std::nullopt;
    std::vector<ListedWindow> windows;
    auto listed = answer->find("windows");
    if (listed == answer->end() || !listed->is_array())
        return windows;
    for (const nlohmann::json& window : *listed) {
        if (window.is_object())
            windows.push_back({TextIn(window, "windowClass"), TextIn(window, "title")});
    }
    return windows;
}
