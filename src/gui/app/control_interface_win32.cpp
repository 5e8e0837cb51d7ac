// The control interface's transport on Windows: the session's claim, and a named pipe of the user
// and the session that only the user may connect to.

#include "gui/app/control_interface.h"
#include "gui/app/local_control_channel.h"
#include "platform/session_instance.h"

#include <cstdio>

namespace {

// Listener and caller both take the name from here, or they would not meet.
QString ChannelName() {
    return QString::fromStdString(SessionControlName());
}

}  // namespace

bool ControlService::Publish() {
    // A child of this service, so Qt deletes it along with the service.
    auto* channel = new LocalControlChannel(this);
    QString problem;
    const bool listening = channel->Listen(
        ChannelName(),
        [this](const QString& method, const QVariantList& arguments, QVariant& answer) {
            // Methods are matched by name, so a new one needs its own branch. Returning false
            // makes the channel report an unknown method, also for CommandLine with other than two
            // arguments; the two group steps leave answer as they found it.
            if (method == "NextGroup")
                NextGroup();
            else if (method == "PreviousGroup")
                PreviousGroup();
            else if (method == "ActiveGroup")
                answer = ActiveGroup();
            else if (method == "CommandLine" && arguments.size() == 2)
                answer = CommandLine(arguments[0].toStringList(), arguments[1].toStringList());
            else
                return false;
            return true;
        },
        problem);
    if (!listening)
        std::fprintf(stderr, "zorvane: the control interface: %s\n", problem.toUtf8().constData());
    return listening;
}

ControlName TakeControlName() {
    // There is no bus to miss here, so NoBus is never given.
    return ClaimSessionInstance() ? ControlName::Owned : ControlName::OwnedByAnother;
}

bool CallRunningProgram(const QString& method, const QVariantList& arguments, QString& problem,
                        QVariant* answer) {
    return LocalControlChannel::Call(ChannelName(), method, arguments, problem, answer);
}
