#pragma once

#include <QCoreApplication>
#include <clocale>
#include <string>

// The application object the tests' own Qt clients (QtDBus, QProcess) need: made once, for the
// rest of the test program's life, leaving the C library's locale as it was.
inline void EnsureQtApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "zorvane-test";
    static char* argv[] = {name, nullptr};
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    new QCoreApplication(argc, argv);
    std::setlocale(LC_ALL, locale.c_str());
}
