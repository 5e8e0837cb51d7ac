// The control interface's transport on Linux: the session bus, or the session's local channel
// where there is no bus.

#include <QDBusConnection>
#include <QDBusMessage>

#include "gui/app/control_interface.h"
#include "platform/session_instance.h"

namespace {

// Qt before 6.5.3 creates its registry of custom types with the first bus connection, after the
// global object that owns QtDBus's connection thread. At exit the registry is then destroyed
// first, while that thread still runs until the object's destructor stops it, and a message the
// thread dispatches meanwhile prints "Trying to construct an instance of an invalid type".
// Registering one of QtDBus's types before main(), and so before any bus use, creates the
// registry first, so that it is destroyed last.
[[maybe_unused]] const int g_typeRegistryFirst = qRegisterMetaType<QDBusMessage>();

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
