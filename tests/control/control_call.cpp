// Calls a method of the running Zorvane the way `zorvane --next-group` does, and prints its
// answer: control_call METHOD. The test of the local channel reads the active group with it.

#include <QCoreApplication>
#include <QVariant>
#include <cstdio>

#include "gui/app/control_interface.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: control_call METHOD\n");
        return 2;
    }
    QString problem;
    QVariant answer;
    if (!CallRunningProgram(argv[1], {}, problem, &answer)) {
        std::fprintf(stderr, "control_call: %s\n", problem.toUtf8().constData());
        return 1;
    }
    std::printf("%s\n", answer.toString().toUtf8().constData());
    return 0;
}
