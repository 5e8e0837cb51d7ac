/*
 * Questions the session bus about the desktop portal with blocking calls, one after another, and
 * gathers the answers in one struct. A missing bus or portal ends the reading early, and a call
 * that fails leaves its fact at zero or false. Callers therefore cannot tell an error from an
 * absent feature, and need not handle either apart.
 */
#include "platform/linux/portal/portal_facts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

#include "platform/linux/portal/host_registry.h"
#include "platform/linux/qt_dbus/qt_application.h"
#include "platform/linux/portal/portal_names.h"

namespace {

// Starting the portal may take a moment; a desktop without one answers at once.
constexpr int kReplyMilliseconds = 5000;

// An error reply, a timeout, an empty reply and a value that is no number all come back as 0.
unsigned Property(const QDBusConnection& bus, const char* interface, const char* name) {
    QDBusMessage get = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString(interface) << QString(name);
    QDBusMessage reply = bus.call(get, QDBus::Block, kReplyMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    return reply.arguments().first().value<QDBusVariant>().variant().toUInt();
}

}  // namespace

PortalFacts ReadPortalFacts() {
    EnsureQtApplication();
    PortalFacts facts;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return facts;
    QDBusConnectionInterface* names = bus.interface();
    facts.offered = names->isServiceRegistered(kPortalService).value() ||
                    names->activatableServiceNames().value().contains(kPortalService);
    if (!facts.offered)
        return facts;
    RegisterWithPortal(bus);
    facts.remoteDesktopVersion = Property(bus, kRemoteDesktopInterface, "version");
    // The mask picks out the keyboard bit: device types 3 give 3 & 1 = 1, so true, while 2 gives
    // false.
    if (facts.remoteDesktopVersion > 0)
        facts.remoteDesktopKeyboard =
            Property(bus, kRemoteDesktopInterface, "AvailableDeviceTypes") & kKeyboardDevice;
    facts.globalShortcutsVersion = Property(bus, kGlobalShortcutsInterface, "version");
    return facts;
}
