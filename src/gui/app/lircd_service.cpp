#include "gui/app/lircd_service.h"

#include <shared_mutex>

#include "core/library_lock.h"
#include "core/message_host.h"

namespace {
LircdService* g_service = nullptr;  // the user-interface thread's
}

LircdService::LircdService() {
    g_service = this;
}

LircdService::~LircdService() {
    if (g_service == this)
        g_service = nullptr;
}

void LircdService::Apply(const LircdSocketSetting& setting) {
    // The same setting again: only a socket that could not be served is tried again.
    const bool serving = !server_.Path().empty();
    if (setting == applied_ && (serving || !setting.enabled))
        return;
    applied_ = setting;
    problem_.clear();
    server_.Stop();
    if (!setting.enabled)
        return;
    std::optional<std::string> path =
        setting.path.empty() ? DefaultLircdSocketPath(problem_) : setting.path;
    if (path && server_.Start(*path, problem_))
        return;
    InformMessage("The keys cannot be served to LIRC programs: " + problem_, MessageIcon::Warning);
}

void LircdService::ApplySetting() {
    LircdSocketSetting setting;
    {
        std::shared_lock lock(g_libraryLock);
        setting = LircdSocket();
    }
    Apply(setting);
}

LircdService* ProgramLircdService() {
    return g_service;
}
