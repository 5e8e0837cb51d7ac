#pragma once

#include <string>
#include <string_view>

#include "platform/session_control.h"

// Carries out a call that came over the session's local channel (core/control_lines.h): the
// answer line to the call line (without its "\n").
std::string AnswerControlCall(const ControlMethods& methods, std::string_view line);
