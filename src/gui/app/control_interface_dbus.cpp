// The control interface's transport on Linux: the session bus.

#include <QDBusConnection>
#include <QDBusMessage>

#include "gui/app/control_interface.h"

// Each public slot of the class becomes a method that others on the session bus can call, so a new
// slot widens the interface.
bool ControlService::Publish() {
    return QDBusConnection::sessionBus().registerObject(kControlPath, this,
                                                        QDBusConnection::ExportAllSlots);
}

ControlName TakeControlName() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Tested first because registerService also fails without a connection, which would read as
    // another owner.
    if (!bus.isConnected())
        return ControlName::NoBus;
    // Fails when another program holds the name; nobody queues for it or takes it over.
    return bus.registerService(kControlService) ? ControlName::Owned : ControlName::OwnedByAnother;
}

bool CallRunningProgram(const QString& method, const QVariantList& arguments, QString& problem,
                        QVariant* answer) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        problem = "there is no session bus (DBUS_SESSION_BUS_ADDRESS)";
        return false;
    }
    // The same string is the service name and the interface name, which must equal the one in
    // Q_CLASSINFO.
    QDBusMessage call =
        QDBusMessage::createMethodCall(kControlService, kControlPath, kControlService, method);
    call.setArguments(arguments);
    // Blocks the caller until the reply or an error, a timeout included, comes back.
    QDBusMessage reply = bus.call(call);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        problem = reply.errorName() == "org.freedesktop.DBus.Error.ServiceUnknown"
                      ? QString("no Zorvane is running in this session")
                      : reply.errorMessage();
        return false;
    }
    // A method without a result replies with no values; answer then keeps what it held.
    if (answer && !reply.arguments().isEmpty())
        *answer = reply.arguments().front();
    return true;
}
