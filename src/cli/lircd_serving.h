#pragma once

#include <optional>
#include <string>

#include "commands/command_additions.h"

class LircdSocketServer;

// The lircd socket of zorvane-cli: the setting kept in Zorvane.extra, and `run --lircd-socket`
// over it. Both take "on" (the default path, $XDG_RUNTIME_DIR/lirc/lircd), "off" or an absolute
// path.

// The setting the text names; none, after saying why, for any other text. option: the option's
// name, for the message.
std::optional<LircdSocketSetting> LircdSocketChoice(const std::string& text,
                                                    const std::string& option);

// Starts serving on the socket that the option (when given) or else the setting names; nothing
// when neither asks for one. False, after saying why, when the option asked for a socket that
// cannot be served; one that the setting asked for is told and run goes on without it. The caller
// holds no lock; the data files are read.
bool StartLircdServing(const std::optional<LircdSocketSetting>& option, LircdSocketServer& server);
