// The headless program has no control interface on Windows: the desktop program's named pipe
// is its own there, and `zorvane-cli run` is not steered from outside.

#include "platform/session_control.h"

ControlPublishing PublishSessionControl(ControlMethods) {
    return {};
}

bool CallSessionControl(const std::string&, const std::vector<std::string>&, std::string&,
                        std::string& problem) {
    problem =
        "on this system a running Zorvane is reached only by zorvane --next-group, "
        "--previous-group and --group";
    return false;
}
