/*
 * Negotiates a keyboard session with the portal and then sends keys through it. Start sets off a
 * chain of requests in which each step is asked from the answer to the one before, up to Started,
 * which marks the shared state as running. A refusal, a failed call or the portal's Closed signal
 * leads to End, after which the chain goes no further and keys are dropped. The typing threads see
 * this progress only through the shared state object; the rest belongs to the session's thread.
 */
#include "platform/linux/portal/remote_desktop_session.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <cstdio>

#include "platform/linux/portal/host_registry.h"
#include "platform/linux/portal/portal_names.h"
#include "platform/linux/portal/portal_request.h"

namespace {

// The portal closes a session at once; the program's end does not wait longer.
constexpr int kCloseMilliseconds = 1000;

// The portal passes a key on at once; past this the next key goes out without the reply.
constexpr int kKeyMilliseconds = 1000;

// SelectDevices' persist_mode: kept until the user revokes it.
constexpr uint kPersistUntilRevoked = 2;

std::string RefusalText(uint response) {
    return response == 1 ? "typing was not allowed on the desktop (the request was refused)"
                         : "the desktop ended the request to allow typing";
}

// A connection of the session's own: the signals of the shared session-bus connection reach
// their receivers only while the main thread runs an event loop, which the headless program
// does not.
QString ConnectionName() {
    // Qt hands back the existing connection when a name is used again, so each session needs a new
    // one: the first gets zorvane-remote-desktop-1, the next ends in 2.
    static std::atomic<int> sessions = 0;
    return QString("zorvane-remote-desktop-%1").arg(++sessions);
}

}  // namespace

std::string TypingSessionState::Problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

// Moves on from Starting only. If the session has ended in the meantime the exchange fails and
// Ended stays.
void TypingSessionState::SetRunning() {
    Phase starting = Phase::Starting;
    phase_.compare_exchange_strong(starting, Phase::Running);
}

void TypingSessionState::End(const std::string& why) {
    std::lock_guard lock(mutex_);
    if (phase_ == Phase::Ended)
        return;
    // The reason is stored before the phase changes, so a thread that sees Ended also finds the
    // reason in Problem().
    problem_ = why;
    phase_ = Phase::Ended;
}

RemoteDesktopSession::RemoteDesktopSession(unsigned portalVersion, const QString& tokenPath,
                                           std::shared_ptr<TypingSessionState> state)
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName())),
      version_(portalVersion),
      token_(tokenPath),
      state_(std::move(state)) {}

// Unsubscribes from Closed before closing, so that the program's own close is not reported as the
// desktop ending the session. Without a session path there is nothing to close, but the named
// connection is still given up.
RemoteDesktopSession::~RemoteDesktopSession() {
    if (!session_.isEmpty()) {
        bus_.disconnect(kPortalService, session_, kSessionInterface, "Closed", this,
                        SLOT(OnClosed(QVariantMap)));
        bus_.call(
            QDBusMessage::createMethodCall(kPortalService, session_, kSessionInterface, "Close"),
            QDBus::Block, kCloseMilliseconds);
    }
    QDBusConnection::disconnectFromBus(bus_.name());
}

void RemoteDesktopSession::Start() {
    RegisterWithPortal(bus_);
    QString token = NewHandleToken();
    QVariantMap options{{"session_handle_token", token}};
    Ask("CreateSession", {options}, [this](const QVariantMap& results) {
        session_ = SessionHandleOf(results);
        // The later steps all pass this path to the portal, so the chain cannot go on without it.
        if (session_.isEmpty())
            return End("the desktop portal made no session");
        bus_.connect(kPortalService, session_, kSessionInterface, "Closed", this,
                     SLOT(OnClosed(QVariantMap)));
        SelectDevices();
    });
}

void RemoteDesktopSession::SelectDevices() {
    QVariantMap options{{"types", kKeyboardDevice}};
    if (CanPersist()) {
        options.insert("persist_mode", kPersistUntilRevoked);
        // With no usable token, as on a first start, the option is left out and the desktop
        // decides afresh.
        QString restore = token_.Read();
        if (!restore.isEmpty())
            options.insert("restore_token", restore);
    }
    // The path is wrapped in QDBusObjectPath because D-Bus tells object paths from strings, and a
    // plain QString would go out with the wrong type.
    Ask("SelectDevices", {QVariant::fromValue(QDBusObjectPath(session_)), options},
        [this](const QVariantMap&) { StartSession(); });
}

void RemoteDesktopSession::StartSession() {
    Ask("Start", {QVariant::fromValue(QDBusObjectPath(session_)), QString(), QVariantMap()},
        [this](const QVariantMap& results) { Started(results); });
}

void RemoteDesktopSession::Started(const QVariantMap& results) {
    // An answer that does not name the devices is accepted. If it does, the keyboard bit must be
    // set: 3 passes, 2 ends the session.
    if (results.contains("devices") && !(results.value("devices").toUInt() & kKeyboardDevice))
        return End("the desktop allowed no keyboard");
    QString restore = results.value("restore_token").toString();
    // A failed write costs only the stored consent, so this session goes on.
    if (CanPersist() && !restore.isEmpty() && !token_.Write(restore))
        std::fprintf(stderr,
                     "Typing through the desktop portal: the desktop's consent could not be "
                     "kept for the next start (the data folder is not writable)\n");
    // Comes last: from here on SendKey lets keys through.
    state_->SetRunning();
}

// Makes one request of the chain and runs granted on response 0. The request is a child of this
// object, so it cannot outlive the session.
void RemoteDesktopSession::Ask(const QString& method, const QVariantList& arguments,
                               std::function<void(const QVariantMap&)> granted) {
    auto* request = new PortalRequest(bus_, kRemoteDesktopInterface, method, arguments, this);
    connect(request, &PortalRequest::Answered, this,
            [this, granted = std::move(granted)](uint response, const QVariantMap& results) {
                if (response != 0)
                    End(RefusalText(response));
                else if (state_->Get() == TypingSessionState::Phase::Starting)
                    granted(results);
            });
    connect(request, &PortalRequest::Failed, this,
            [this](const QString& why) { End("the desktop portal failed: " + why.toStdString()); });
}

// Runs on the session's thread, where blocking holds up no typing thread. The phase is checked
// again because the session may have ended after the key was queued.
void RemoteDesktopSession::SendKey(PortalKey key, bool pressed) {
    if (state_->Get() != TypingSessionState::Phase::Running)
        return;
    bool byCode = key.keycode >= 0;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kRemoteDesktopInterface,
                                       byCode ? "NotifyKeyboardKeycode" : "NotifyKeyboardKeysym");
    // The portal takes both codes and keysyms as signed 32-bit integers, hence the cast. A press
    // of keycode 30 goes out as 30 and 1, its release as 30 and 0.
    call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap()
         << (byCode ? key.keycode : static_cast<int>(key.keysym)) << uint(pressed ? 1 : 0);
    // xdg-desktop-portal handles each call on a thread of its own: a key sent before the last
    // one's reply came may reach the desktop first (Ctrl+S arriving as S, Ctrl).
    bus_.call(call, QDBus::Block, kKeyMilliseconds);
}

void RemoteDesktopSession::OnClosed(const QVariantMap&) {
    End("the desktop ended the typing session");
}

// Later ends are ignored, so the log holds the first reason alone.
void RemoteDesktopSession::End(const std::string& why) {
    if (state_->Get() == TypingSessionState::Phase::Ended)
        return;
    state_->End(why);
    std::fprintf(stderr, "Typing through the desktop portal: %s; nothing is typed\n", why.c_str());
}
