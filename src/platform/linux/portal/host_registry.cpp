/*
 * Gives the desktop portal this program's application id, at most once per bus connection, and
 * waits for the reply so that the caller's later portal calls come after it.
 */
#include "platform/linux/portal/host_registry.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QSet>
#include <QVariantMap>
#include <cstdio>
#include <mutex>

#include "platform/linux/portal/portal_names.h"

namespace {

constexpr char kRegistryInterface[] = "org.freedesktop.host.portal.Registry";

// Starting the portal may take a moment; a desktop without one answers at once.
constexpr int kReplyMilliseconds = 5000;

// These errors mean that no portal, or none with this interface, is there. That is normal on some
// desktops, so it is not reported.
bool Absent(QDBusError::ErrorType error) {
    return error == QDBusError::UnknownMethod || error == QDBusError::UnknownInterface ||
           error == QDBusError::UnknownObject || error == QDBusError::ServiceUnknown;
}

}  // namespace

void RegisterWithPortal(const QDBusConnection& bus) {
    static std::mutex mutex;
    static QSet<QString> registered;  // connection names
    {
        std::lock_guard lock(mutex);
        if (registered.contains(bus.name()))
            return;
        // Entered before the call, so a failed registration is not repeated. The lock ends here
        // and is not held while the call waits.
        registered.insert(bus.name());
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kRegistryInterface, "Register");
    call << QString(kDesktopAppId) << QVariantMap();
    QDBusMessage reply = bus.call(call, QDBus::Block, kReplyMilliseconds);
    if (reply.type() == QDBusMessage::ErrorMessage && !Absent(QDBusError(reply).type()))
        std::fprintf(stderr, "zorvane: the desktop portal did not take the application id: %s\n",
                     reply.errorMessage().toLocal8Bit().constData());
}
