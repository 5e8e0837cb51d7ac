#pragma once

#include <chrono>
#include <functional>
#include <string>

// An exclusive lock (flock on Linux, LockFileEx on Windows) on the installation in a data
// directory, held by every program that reads, changes and writes back its data files, for the
// whole change, so that two of them never lose each other's work. The lock file is "Zorvane.lock"
// in the folder.
//
// The lock belongs to the process: a second hold taken while the process holds it succeeds at
// once (a save at the end of a session, while another save of the same program is under way,
// never waits for itself), and the lock is released with the last hold. Holds are taken and
// released on one thread at a time (the user-interface thread, or the CLI's main thread); the
// process-wide table of holds is guarded by a mutex of its own.
struct LockWait {
    // How long to wait while another Zorvane holds the lock.
    std::chrono::milliseconds limit = std::chrono::milliseconds::max();
    // Asked while waiting: true ends the wait (a signal asked the program to stop).
    std::function<bool()> interrupted;
    // Told once, when the wait has lasted a second, with the lock file's path.
    std::function<void(const std::string& lockFile)> waiting;
};

class InstallationLock {
  public:
    // Takes the lock, waiting as `wait` says. A lock file that cannot be created nor opened is
    // a failure with the system's reason, never a run without the lock.
    explicit InstallationLock(const std::string& folder, const LockWait& wait = {});
    ~InstallationLock();
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;

    bool Held() const { return held_; }
    // Why the lock is not held: the lock file and the reason.
    const std::string& Problem() const { return problem_; }
    // The wait ended because `interrupted` said so.
    bool Interrupted() const { return interrupted_; }

    // What a waiting program is told.
    static std::string WaitingText(const std::string& lockFile);

  private:
    std::string folder_;
    bool held_ = false;
    bool interrupted_ = false;
    std::string problem_;
};
