#pragma once

#include <chrono>
#include <string>

#include "core/application_launcher.h"

// Opens a program, a document or a folder the way the desktop does. An empty path is
// FileNotFound; a text that is not the path of an existing file is a command line, and a desktop
// entry file (NAME.desktop) runs its Exec line, both as launcher_commands.h says. Otherwise a
// file that cannot be read is AccessDenied. A program (an ELF image or a file starting with "#!")
// must be executable (else AccessDenied) and is started directly with the path as its only
// argument. Anything else is handed to xdg-open as a path (a relative one as "./NAME", so that no
// name reads as an option or a URL), which is given openerWait to finish: its exit 0 is Opened, 2
// FileNotFound, any other failure (3: no program for the file, 4: the program failed, 1 or a
// signal) NoAssociation; still running after the wait counts as Opened. No xdg-open on PATH is
// NoAssociation too. Children are reaped; they never run through a shell.
class SystemLauncher : public ApplicationLauncher {
  public:
    explicit SystemLauncher(std::chrono::milliseconds openerWait = std::chrono::seconds(2));
    LaunchOutcome OpenFile(const std::string& path) override;

  private:
    LaunchOutcome OpenWithAssociatedProgram(const std::string& path);
    std::chrono::milliseconds openerWait_;
};

// Whether the launch text names an existing file, or a command line or desktop entry whose
// program is found: Opened, else the outcome OpenFile would give for it. Starts nothing.
LaunchOutcome CheckLaunchTarget(const std::string& text);
