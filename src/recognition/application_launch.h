#pragma once

#include <string>

// Opens the file of a LaunchApplication entry (a program, a document, a folder) with the system's
// launcher. A failure is shown as a message that names the file in double quotes; results that
// have no text show nothing. Runs on the recognition thread and blocks while a message is open.
void ShellOpenFile(std::string path);
