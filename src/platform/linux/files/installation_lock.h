#pragma once

#include <string>

#include "platform/linux/unique_fd.h"

// An exclusive advisory lock (flock) on the installation in a data directory, held by every
// program that reads, changes and writes back its data files, for the whole change, so that two
// of them never lose each other's work. The lock file is "Zorvane.lock" in the folder.
class InstallationLock {
  public:
    // Waits until the lock is free and takes it. When the lock file cannot be created nor opened
    // (a folder that may not be written), no lock is held: nothing can be written there either.
    explicit InstallationLock(const std::string& folder);
    bool Held() const { return fd_.Valid(); }

  private:
    UniqueFd fd_;
};
