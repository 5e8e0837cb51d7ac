#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/session_control.h"

// The control interface over the session's local channel (core/control_lines.h): a Unix socket
// in the user's own runtime folder that only the user may connect to (its permissions, and the
// peer's credentials checked on every connection).

// Listens on path, which the caller's claim on the session entitles it to (a socket left there
// by one that ended is removed), and answers each call on a thread of its own. None, with the
// reason, when it cannot listen.
std::unique_ptr<ControlPublication> ServeLocalControl(const std::string& path,
                                                      ControlMethods methods, std::string& problem);

// Calls a method of the program that listens on path.
bool CallLocalControl(const std::string& path, const std::string& method,
                      const std::vector<std::string>& arguments, std::string& answer,
                      std::string& problem);
