#pragma once

#include <string>

#include "core/application_launcher.h"

// The message that names a launch entry's text in double quotes and says what its launch came
// to; empty for the outcomes that have no text (Opened, OtherFailure).
std::string LaunchFailureMessage(const std::string& text, LaunchOutcome outcome);
