#pragma once

#include <memory>

#include "platform/session_control.h"

// The control interface of a running `run`, as the desktop program answers it: the group steps,
// a group by name and the active group, from `zorvane --next-group`, `zorvane --group NAME` and
// `zorvane-cli group`. A group chosen so is said on standard error ("Group: Media").

// Takes the session's control interface for this run. When it cannot be had, says so on
// standard error, and when another program of the session holds it, says so too where told to;
// the run goes on either way.
std::unique_ptr<ControlPublication> PublishRunControl(bool sayWhenTaken);
