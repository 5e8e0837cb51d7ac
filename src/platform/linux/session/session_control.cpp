// The control interface of the headless program on Linux: the session bus, or the session's
// local channel where there is no bus, as the desktop program chooses.

#include "platform/session_control.h"

#include "platform/linux/sd_bus/control_bus.h"
#include "platform/linux/session/local_control_socket.h"
#include "platform/session_instance.h"

ControlPublishing PublishSessionControl(ControlMethods methods) {
    if (std::optional<ControlPublishing> onBus = PublishOnSessionBus(methods))
        return std::move(*onBus);
    ControlPublishing publishing;
    if (!ClaimSessionInstance()) {
        publishing.takenByAnother = true;
        return publishing;
    }
    publishing.publication =
        ServeLocalControl(SessionControlName(), std::move(methods), publishing.problem);
    return publishing;
}

bool CallSessionControl(const std::string& method, const std::vector<std::string>& arguments,
                        std::string& answer, std::string& problem) {
    switch (CallOverSessionBus(method, arguments, answer, problem)) {
        case BusCall::Answered:
            return true;
        case BusCall::Failed:
            return false;
        case BusCall::NoBus:
            break;
    }
    return CallLocalControl(SessionControlName(), method, arguments, answer, problem);
}
