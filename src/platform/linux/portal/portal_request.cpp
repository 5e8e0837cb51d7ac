/*
 * Turns a portal call with a delayed answer into one of two Qt signals. The constructor picks a
 * token, subscribes to the path derived from it and then makes the call without blocking. The
 * call's direct reply reports an error or confirms the path, while the real result arrives as the
 * Response signal. Either outcome schedules the object's deletion, so users connect to the signals
 * and do not keep the pointer.
 */
#include "platform/linux/portal/portal_request.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

#include "platform/linux/portal/portal_names.h"

// The unique bus name loses its colon and its dots become underscores: for ":1.42", kind "request"
// and token "zorvane7" the path is /org/freedesktop/portal/desktop/request/1_42/zorvane7.
QString PortalObjectPath(const QDBusConnection& bus, const QString& kind, const QString& token) {
    QString sender = bus.baseService().mid(1).replace('.', '_');
    return QString("%1/%2/%3/%4").arg(kPortalPath, kind, sender, token);
}

QString NewHandleToken() {
    return QString("zorvane%1").arg(QRandomGenerator::global()->generate());
}

QString SessionHandleOf(const QVariantMap& results) {
    // Described as an object path; portals have long sent it as a string.
    QVariant handle = results.value("session_handle");
    if (handle.canConvert<QDBusObjectPath>())
        return handle.value<QDBusObjectPath>().path();
    return handle.toString();
}

PortalRequest::PortalRequest(const QDBusConnection& bus, const QString& interface,
                             const QString& method, QVariantList arguments, QObject* parent)
    : QObject(parent), bus_(bus) {
    QString token = NewHandleToken();
    // The options are taken off the end, given the token and put back, so the argument list must
    // not be empty.
    QVariantMap options = arguments.takeLast().toMap();
    options.insert("handle_token", token);
    arguments.append(options);
    Follow(PortalObjectPath(bus_, "request", token));

    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<QDBusObjectPath> reply = *w;
        w->deleteLater();
        if (reply.isError()) {
            emit Failed(reply.error().message());
            // The answer may have been handled before this reply; then there is nothing left to
            // follow.
            deleteLater();
        } else if (!answered_ && reply.value().path() != path_) {
            Follow(reply.value().path());
        }
    });
}

// Moves the subscription to the given path. On the first call there is no old path to leave.
void PortalRequest::Follow(const QString& path) {
    if (!path_.isEmpty())
        bus_.disconnect(kPortalService, path_, kRequestInterface, "Response", this,
                        SLOT(OnResponse(uint, QVariantMap)));
    path_ = path;
    bus_.connect(kPortalService, path_, kRequestInterface, "Response", this,
                 SLOT(OnResponse(uint, QVariantMap)));
}

void PortalRequest::OnResponse(uint response, const QVariantMap& results) {
    if (answered_)
        return;
    answered_ = true;
    bus_.disconnect(kPortalService, path_, kRequestInterface, "Response", this,
                    SLOT(OnResponse(uint, QVariantMap)));
    emit Answered(response, results);
    deleteLater();
}
