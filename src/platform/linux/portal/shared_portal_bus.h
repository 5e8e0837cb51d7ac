#pragma once

#include "platform/linux/sd_bus/bus_thread.h"

// The program's one connection for what it asks the desktop portal outside a typing session
// (which has a connection of its own): the facts read at start-up and the global shortcuts. The
// portal files the application id once per connection, so these share one. Made at first use and
// kept to the program's end.
BusThread& SharedPortalBus();
