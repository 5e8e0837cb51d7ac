#include "platform/linux/portal/portal_application.h"

#include <QCoreApplication>
#include <clocale>
#include <string>

void EnsureQtApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "zorvane";
    static char* argv[] = {name, nullptr};
    std::string locale = std::setlocale(LC_ALL, nullptr);
    new QCoreApplication(argc, argv);  // never deleted: D-Bus may be used until the end
    std::setlocale(LC_ALL, locale.c_str());
}
