#pragma once

#include <string>
#include <vector>

// zorvane-cli import: a key for each button of a remote in a LIRC configuration file, appended
// to Remote.dat with the checks of learning. Returns the exit code.

struct ImportOptions {
    std::string file;
    std::string remote;             // empty: the file's only remote
    int index = 0;                  // from 1: the index-th remote of that name (or of the file)
    std::vector<std::string> only;  // empty: every button
    bool dryRun = false;            // list what would be added, change nothing
};

int ImportRemote(const ImportOptions& options);
