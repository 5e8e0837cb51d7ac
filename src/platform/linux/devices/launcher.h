#pragma once

#include <chrono>
#include <string>

#include "core/host.h"

// Opens a program, a document or a folder the way the desktop does. The path is checked first:
// empty or missing file 2, missing folder 3, not readable 5. A program (an ELF image or a file
// starting with "#!") must be executable (else 5) and is started directly with the path as its
// only argument. Anything else is handed to xdg-open, which is given openerWait to finish: its
// exit 0 is success, 2 is 2, any other failure (3: no program for the file, 4: the program failed,
// 1 or a signal) is 31; still running after the wait counts as success. No xdg-open on PATH is
// also 31. Children are reaped; they never run through a shell.
class SystemLauncher : public ApplicationLauncher {
  public:
    explicit SystemLauncher(std::chrono::milliseconds openerWait = std::chrono::seconds(2));
    int OpenFile(const std::string& path) override;

  private:
    int OpenWithAssociatedProgram(const std::string& path);
    std::chrono::milliseconds openerWait_;
};
