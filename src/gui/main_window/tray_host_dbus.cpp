// The tray's host on Linux: a StatusNotifierItem host on the session bus.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include "gui/main_window/tray_host.h"

// Asks the watcher for its IsStatusNotifierHostRegistered property and blocks for 2000 ms at most.
// No session bus, an error, a timeout or an empty reply gives false. Properties.Get wraps its
// result in a variant, hence the unpacking before toBool.
bool StatusNotifierHostPresent() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage get =
        QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                       "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.kde.StatusNotifierWatcher") << QString("IsStatusNotifierHostRegistered");
    QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().front().value<QDBusVariant>().variant().toBool();
}
