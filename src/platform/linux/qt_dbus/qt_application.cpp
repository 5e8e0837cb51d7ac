#include "platform/linux/qt_dbus/qt_application.h"

#include <errno.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <clocale>
#include <string>

void EnsureQtApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    std::string locale = std::setlocale(LC_ALL, nullptr);
    new QCoreApplication(argc, argv);  // never deleted: D-Bus may be used until the end
    std::setlocale(LC_ALL, locale.c_str());
}

// Qt before 6.5.3 creates its registry of custom types with the first bus connection, after the
// global object that owns QtDBus's connection thread. At exit the registry is then destroyed
// first, while that thread still runs until the object's destructor stops it, and a message the
// thread dispatches meanwhile prints "Trying to construct an instance of an invalid type".
// Registering one of QtDBus's types before any bus use creates the registry first, so that it is
// destroyed last.
void MakeTypeRegistryOutliveBus() {
    qRegisterMetaType<QDBusMessage>();
}
