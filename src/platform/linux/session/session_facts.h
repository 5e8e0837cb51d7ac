#pragma once

#include "platform/linux/session/backend_choice.h"

// Reads the session's kind from the environment and, in a Wayland session, connects to the
// compositor once to read its globals and asks the session bus what the desktop portal offers.
SessionFacts ReadSessionFacts();
