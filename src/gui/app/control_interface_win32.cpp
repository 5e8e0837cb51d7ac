// The control interface's transport on Windows: the session's claim, and a named pipe of the user
// and the session that only the user may connect to.

#include "gui/app/control_interface.h"
#include "platform/session_instance.h"

bool ControlService::Publish() {
    return PublishLocally();
}

ControlName TakeControlName() {
    // There is no bus to miss here, so NoBus is never given.
    return ClaimSessionInstance() ? ControlName::Owned : ControlName::OwnedByAnother;
}

bool CallRunningProgram(const QString& method, const QVariantList& arguments, QString& problem,
                        QVariant* answer) {
    return CallOverLocalChannel(method, arguments, problem, answer);
}
