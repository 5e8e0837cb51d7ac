#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/linux/portal/portal_key.h"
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
// asks at every start. Lives on a thread with an event loop of its own.
class RemoteDesktopSession : public QObject {
    Q_OBJECT
  public:
    RemoteDesktopSession(unsigned portalVersion, const QString& tokenPath,
                         std::shared_ptr<TypingSessionState> state);
    ~RemoteDesktopSession() override;

    void Start();
    void SendKey(PortalKey key, bool pressed);

  private slots:
    void OnClosed(const QVariantMap& details);

  private:
    void Ask(const QString& method, const QVariantList& arguments,
             std::function<void(const QVariantMap&)> granted);
    void SelectDevices();
    void StartSession();
    void Started(const QVariantMap& results);
    void End(const std::string& why);
    bool CanPersist() const { return version_ >= 2; }

    QDBusConnection bus_;
    unsigned version_;
    RestoreTokenFile token_;
    std::shared_ptr<TypingSessionState> state_;
    QString session_;  // the session's object path, once created
};
