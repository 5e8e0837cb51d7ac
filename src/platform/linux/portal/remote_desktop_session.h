#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/linux/portal/portal_key.h"
#include "platform/linux/portal/portal_request.h"
#include "platform/linux/portal/restore_token_file.h"

// How far a typing session has come, shared with the threads that type.
class TypingSessionState {
  public:
    enum class Phase { Starting, Running, Ended };

    Phase Get() const { return phase_; }
    std::string Problem() const;
    void SetRunning();
    // Only the first end counts; its reason is kept.
    void End(const std::string& why);

  private:
    std::atomic<Phase> phase_ = Phase::Starting;
    mutable std::mutex mutex_;
    std::string problem_;
};

// A session of the RemoteDesktop portal with a keyboard: CreateSession, SelectDevices, Start,
// then key events. Where the portal can keep the consent (version 2 and later) the session asks
// for that and the restore token comes back into the token file for the next start; version 1
// asks at every start. Used on the thread that serves its bus (a BusThread).
class RemoteDesktopSession {
  public:
    // bus: null when the session has none; Start then ends the session at once.
    RemoteDesktopSession(sd_bus* bus, unsigned portalVersion, std::string tokenPath,
                         std::shared_ptr<TypingSessionState> state);
    ~RemoteDesktopSession();
    RemoteDesktopSession(const RemoteDesktopSession&) = delete;
    RemoteDesktopSession& operator=(const RemoteDesktopSession&) = delete;

    void Start();
    void SendKey(PortalKey key, bool pressed);

  private:
    static int OnClosed(sd_bus_message* signal, void* self, sd_bus_error*);
    void Ask(const char* method, std::vector<DictValue> arguments, VarDict options,
             std::function<void(const VarDict&)> granted);
    void SelectDevices();
    void StartSession();
    void Started(const VarDict& results);
    void End(const std::string& why);
    bool CanPersist() const { return version_ >= 2; }

    sd_bus* bus_;
    unsigned version_;
    RestoreTokenFile token_;
    std::shared_ptr<TypingSessionState> state_;
    std::string session_;  // the session's object path, once created
    SlotPtr closed_;
    std::vector<std::unique_ptr<PortalRequest>> requests_;  // a few per session, kept to its end
};
