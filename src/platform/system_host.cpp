/*
 * Fills a Host with plain pointers to what SystemServices owns, so the services must outlive each
 * Host made from them.
 */
#include "platform/system_host.h"

#include "core/clock.h"

// Defined here because unique_ptr needs Clock complete to delete it.
SystemServices::~SystemServices() = default;

Host SystemServices::MakeHost(MessageHost* messages, ReceiverOpener* otherReceivers) {
    Host host;
    host.messages = messages;
    host.clock = clock_.get();
    host.receivers = otherReceivers ? otherReceivers : receivers_.get();
    host.files = &files;
    host.raiseThreadPriority = raiseThreadPriority_;
    host.checkLaunchTarget = checkLaunchTarget_;
    return host;
}
