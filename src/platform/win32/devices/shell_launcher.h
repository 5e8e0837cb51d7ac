#pragma once

#include "core/application_launcher.h"

// Opens a program or document as Explorer would (ShellExecuteW, verb "open").
class ShellLauncher : public ApplicationLauncher {
  public:
    LaunchOutcome OpenFile(const std::string& path) override;
};
