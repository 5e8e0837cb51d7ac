/*
 * Sends texts to the session bus's notification service without waiting for its answer. One path
 * sends and forgets. The other keeps the id from each answer in a shared State and passes it with
 * the next call, so that the new text takes the old one's place. It has at most one call under
 * way: texts that come meanwhile overwrite one another, and the answer's handler sends the last of
 * them. Without a bus connection a text is dropped silently.
 */
#include "platform/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <utility>

namespace {

QDBusMessage NotifyCall(const std::string& summary, const std::string& body,
                        std::uint32_t replacesId) {
    QDBusMessage notify = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                         "/org/freedesktop/Notifications",
                                                         "org.freedesktop.Notifications", "Notify");
    // The order and types must match Notify's signature, so the id stays an unsigned 32-bit value.
    // The final -1 leaves the display time to the service.
    notify << QString("Zorvane") << replacesId << QString("net.zorvane.Zorvane")
           << QString::fromStdString(summary) << QString::fromStdString(body) << QStringList()
           << QVariantMap() << -1;
    return notify;
}

}  // namespace

void SendDesktopNotification(const std::string& summary, const std::string& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.send(NotifyCall(summary, body, 0));
}

// The id the service gave the last notification is needed to replace it: while its answer is
// awaited, the newest texts wait and go once it is there.
struct ReplacingNotification::State {
    std::uint32_t id = 0;
    bool answerAwaited = false;
    // One slot, not a queue: if B and C come while A's answer is awaited, C overwrites B and B is
    // never shown.
    std::optional<std::pair<std::string, std::string>> waiting;
};

namespace {

void SendReplacing(const std::shared_ptr<ReplacingNotification::State>& state,
                   const std::string& summary, const std::string& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Set only once the bus is known to be connected: without a call no answer would clear it, and
    // every later text would wait for good.
    state->answerAwaited = true;
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(NotifyCall(summary, body, state->id)));
    // The handler holds the State weakly, so an answer that comes after the notification object is
    // gone finds nothing to update and sends nothing.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [weak = std::weak_ptr(state)](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         std::shared_ptr<ReplacingNotification::State> held = weak.lock();
                         if (!held)
                             return;
                         QDBusPendingReply<std::uint32_t> reply = *call;
                         held->answerAwaited = false;
                         // After an error the former id stays, so the next text still tries to
                         // replace the last notification known.
                         if (!reply.isError())
                             held->id = reply.value();
                         // The slot is emptied before the call, which sets answerAwaited again for
                         // the text it sends.
                         if (auto next = std::exchange(held->waiting, std::nullopt))
                             SendReplacing(held, next->first, next->second);
                     });
}

}  // namespace

ReplacingNotification::ReplacingNotification() : state_(std::make_shared<State>()) {}

ReplacingNotification::~ReplacingNotification() = default;

void ReplacingNotification::Send(const std::string& summary, const std::string& body) {
    if (state_->answerAwaited) {
        state_->waiting.emplace(summary, body);
        return;
    }
    SendReplacing(state_, summary, body);
}
