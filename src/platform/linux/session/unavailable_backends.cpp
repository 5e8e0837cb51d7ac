#include "core/message_host.h"
#include "platform/linux/session/unavailable_backends.h"

#include <utility>

UnavailableBackends::UnavailableBackends(std::string typingReason, std::string windowsReason)
    : typingReason_(std::move(typingReason)), windowsReason_(std::move(windowsReason)) {}

void UnavailableBackends::SendKeyEvent(std::uint32_t, bool) {
    // exchange sets the flag and returns its old value in one step, so two threads racing here
    // show one message.
    if (!typingTold_.exchange(true))
        InformMessage("Keys cannot be typed in this session: " + typingReason_,
                      MessageIcon::Warning);
}

WindowId UnavailableBackends::FindTopWindow(const std::string*, const std::string*) {
    if (!windowsTold_.exchange(true))
        InformMessage("Windows cannot be found in this session: " + windowsReason_,
                      MessageIcon::Warning);
    return 0;
}

bool UnavailableBackends::ActivateWindow(WindowId) {
    return false;
}

std::optional<std::vector<ListedWindow>> UnavailableBackends::ListWindows() {
    return std::nullopt;
}
