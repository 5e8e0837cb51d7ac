#include "platform/linux/kwin/kwin_presence.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>

namespace {

// Without either, the bus library would start a bus of its own (D-Bus autolaunch) just to ask.
bool SessionBusKnown() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS").isEmpty() ||
           (!runtime.isEmpty() && QFileInfo::exists(runtime + "/bus"));
}

}  // namespace

bool KWinOnSessionBus() {
    if (!SessionBusKnown())
        return false;
    // A connection of its own: the default one would warn when no QCoreApplication exists yet.
    const QString name = "zorvane-kwin-presence";
    bool owned = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected()) {
            QDBusMessage ask =
                QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                               "org.freedesktop.DBus", "NameHasOwner");
            ask << QString("org.kde.KWin");
            QDBusMessage reply = bus.call(ask, QDBus::Block, 1000);
            owned = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                    reply.arguments().first().toBool();
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return owned;
}
