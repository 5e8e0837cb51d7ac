#pragma once

#include <optional>
#include <string>

#include "commands/command_additions.h"

// The commands that receive: run the configured commands, learn a key, record what the
// receiver delivers. Each returns the exit code.

struct ReceiverOptions {
    std::optional<std::string> device;  // a device path in place of the configured port
    std::optional<std::string> replay;  // a recording file, "-" for standard input
    bool fast = false;                  // replay as fast as the engine takes it
};

// verbose: every burst that matched no key is told on standard error. lircdSocket: the socket to
// serve the keys on instead of the setting's (cli/lircd_serving.h).
int RunCommands(const ReceiverOptions& receiver, bool dryRun, bool debugTrace, bool verbose,
                const std::optional<LircdSocketSetting>& lircdSocket = std::nullopt);
int LearnKey(const std::string& name, const ReceiverOptions& receiver, int seconds);
int RecordEdges(const ReceiverOptions& receiver, int seconds);

// Refuses to replace a data file that was not read cleanly, saying why; true when it refused.
bool RefuseToReplace(const std::string& path);
