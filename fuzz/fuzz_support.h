#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_host.h"

// What the fuzz targets share: the program state at its start-up values, a message host that
// keeps what the engine showed, and the check that stops the fuzzer when an invariant breaks.

class MessageLog : public MessageHost {
  public:
    MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons,
                              MessageIcon icon) override;
    std::vector<std::string> texts;
};

// Empties the message log, the only host, and returns it. The first call puts the program state
// back to its start-up values and installs the log; later runs put back only what their reader
// changes, because ResetProgramState also empties the 3000 slots of the command table, which
// under the sanitizers would take most of the time of a run.
MessageLog& StartRun();

// Ends the process with the reason when the condition does not hold, so that libFuzzer keeps
// the input that broke it.
void Require(bool condition, const char* what);

std::string_view AsText(const std::uint8_t* data, std::size_t size);
