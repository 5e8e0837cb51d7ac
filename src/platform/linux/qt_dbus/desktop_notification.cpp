/*
 * Posts a desktop notification over the session bus and returns without waiting for an answer, so
 * a missing bus or notification service goes unreported.
 */
#include "platform/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

void SendDesktopNotification(const std::string& summary, const std::string& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage notify = QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                                         "/org/freedesktop/Notifications",
                                                         "org.freedesktop.Notifications", "Notify");
    // The order and types are fixed by the Notify method: 0 replaces no earlier notification, and
    // -1 leaves the display time to the desktop.
    notify << QString("Zorvane") << 0u << QString("net.zorvane.Zorvane")
           << QString::fromStdString(summary) << QString::fromStdString(body) << QStringList()
           << QVariantMap() << -1;
    bus.send(notify);
}
