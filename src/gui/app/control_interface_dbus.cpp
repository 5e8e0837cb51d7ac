// The control interface's transport on Linux: the session bus, or the session's local channel
// where there is no bus.

#include <QDBusConnection>
#include <QDBusMessage>

#include "gui/app/control_interface.h"
#include "platform/session_instance.h"

namespace {

bool HasSessionBus() {
    return QDBusConnection::sessionBus().isConnected();
}

}  // namespace

bool ControlService::Publish() {
    if (!HasSessionBus())
        return PublishLocally();
    return QDBusConnection::sessionBus().registerObject(kControlPath, this,
                                                        QDBusConnection::ExportAllSlots);
}

ControlName TakeControlName() {
    if (!HasSessionBus())
        return ClaimSessionInstance() ? ControlName::Owned : ControlName::OwnedByAnother;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Fails when another program holds the name; nobody queues for it or takes it over.
    return bus.registerService(kControlService) ? ControlName::Owned : ControlName::OwnedByAnother;
}

bool CallRunningProgram(const QString& method, const QVariantList& arguments, QString& problem,
                        QVariant* answer) {
    if (!HasSessionBus())
        return CallOverLocalChannel(method, arguments, problem, answer);
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage call =
        QDBusMessage::createMethodCall(kControlService, kControlPath, kControlService, method);
    call.setArguments(arguments);
    QDBusMessage reply = bus.call(call);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        problem = reply.errorName() == "org.freedesktop.DBus.Error.ServiceUnknown"
                      ? QString("no Zorvane is running in this session")
                      : reply.errorMessage();
        return false;
    }
    if (answer && !reply.arguments().isEmpty())
        *answer = reply.arguments().front();
    return true;
}
