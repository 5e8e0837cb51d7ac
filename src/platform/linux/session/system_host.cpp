#include "platform/linux/session/system_host.h"

#include "platform/linux/devices/thread_priority.h"

Host SystemServices::MakeHost(MessageHost* messages, ReceiverOpener* otherReceivers) {
    Host host;
    host.messages = messages;
    host.clock = &clock;
    host.receivers = otherReceivers ? otherReceivers : &receivers;
    host.files = &files;
    host.raiseThreadPriority = RaiseCurrentThreadPriority;
    return host;
}

void SystemActions::PutInto(Host& host) {
    host.keyboard = backends_.Keyboard();
    host.windows = backends_.Windows();
    host.launcher = &launcher_;
    host.parallelPort = &parallelPort_;
}
