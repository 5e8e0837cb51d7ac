#pragma once

#include <string>

// `zorvane-cli group next|previous|active|select`: the active group of the Zorvane that runs in
// this session (the desktop program or `zorvane-cli run`), through its control interface. Each
// returns the exit code: 1 when none runs or it refuses, with the reason.

int StepRunningGroup(bool next);
// Prints the running program's active group: its index, 0 being the first.
int ShowRunningGroup();
// The running program's group when it runs on this data folder; otherwise the group Zorvane.bin
// keeps as the active one (GroupSelectCommand).
int SelectGroupCommand(const std::string& group);
