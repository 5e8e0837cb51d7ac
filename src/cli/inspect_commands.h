#pragma once

#include <string>

// The commands that show or rewrite the data files of an installation. Each returns the exit
// code: 0 success, 1 a file that could not be read or written.

// svgFolder: when not empty, each key's pulse train is also drawn into it as NN.svg.
int ShowKeys(const std::string& file, bool json, const std::string& svgFolder = {});

// The pairs of keys of the key file that the tolerance in force (Zorvane.ini's) cannot tell
// apart, and the largest tolerance that tells every key apart.
int ShowLookAlikes(const std::string& file, bool json);
int ShowCommands(const std::string& file, bool json);
int ShowSettings(const std::string& file, bool json);
// The receivers this machine has, the configured one marked; exit code 0.
int ShowReceivers(bool json);
// Every key name a key combination accepts, each with its other names; exit code 0.
int ShowKeyNames(bool json);

// Reads the three files of the data directory and writes back those that loaded without a
// message; never creates a missing one.
int RewriteDataFiles();
