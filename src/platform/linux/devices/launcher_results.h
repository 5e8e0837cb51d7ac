#pragma once

#include <string>

#include "core/application_launcher.h"

// How the system's errors of a launch map to the engine's outcomes.

// The outcome for a path that stat refused with `error`: a missing file is FileNotFound while its
// folder is there, PathNotFound when the folder is missing too.
LaunchOutcome UnreachablePathResult(const std::string& path, int error);

// The outcome for a child that could not be started with `error`.
LaunchOutcome SpawnFailureResult(int error);

bool IsFolder(const std::string& path);
