#include "recognition/application_launch.h"

#include "core/application_launcher.h"
#include "core/host.h"
#include "core/launch_messages.h"
#include "core/message_host.h"

void ShellOpenFile(std::string path) {
    ApplicationLauncher* launcher = GetHost().launcher;
    if (!launcher)
        return;
    const std::string message = LaunchFailureMessage(path, launcher->OpenFile(path));
    if (!message.empty())
        InformMessage(message, MessageIcon::Error);
}
