/*
 * Shares one flock per folder among all InstallationLock objects of the process. The constructor
 * joins a hold already listed in g_holds, or else opens the lock file, polls flock and lists the
 * new hold. The destructor counts down, and the last object closes the descriptor. When the lock
 * is not obtained, held_ is not set and problem_ tells why.
 */
#include "platform/linux/files/installation_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/linux/unique_fd.h"

namespace {

// The process's single descriptor for a folder and the number of objects using it. flock belongs
// to the open file, so a second open in the same process would conflict with the first; hence the
// sharing.
struct ProcessHold {
    UniqueFd fd;
    int count = 0;
};

std::mutex g_holdsMutex;
std::map<std::string, ProcessHold> g_holds;  // by folder; guarded by g_holdsMutex

using Clock = std::chrono::steady_clock;

// Opens the lock file; one that may not be written (left by root, a read-only folder) is opened
// for reading, which flock accepts too.
UniqueFd OpenLockFile(const std::string& path) {
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644));
    if (!fd)
        fd = UniqueFd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    return fd;
}

}  // namespace

InstallationLock::InstallationLock(const std::string& folder, const LockWait& wait)
    : folder_(folder) {
    {
        // This guard ends with its block, so other threads are not kept from g_holds during the
        // wait below.
        std::lock_guard lock(g_holdsMutex);
        auto found = g_holds.find(folder);
        if (found != g_holds.end()) {
            ++found->second.count;
            held_ = true;
            return;
        }
    }
    const std::string path = folder + "/Zorvane.lock";
    UniqueFd fd = OpenLockFile(path);
    if (!fd) {
        problem_ = path + ": " + std::strerror(errno);
        return;
    }
    const Clock::time_point start = Clock::now();
    bool told = false;
    while (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        // These two errors mean "not yet"; any other one will not go away by waiting.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            problem_ = path + ": " + std::strerror(errno);
            return;
        }
        if (wait.interrupted && wait.interrupted()) {
            interrupted_ = true;
            problem_ = path + ": the wait was interrupted";
            return;
        }
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        // Checked after an attempt, so a limit of 0 still tries once before giving up.
        if (waited >= wait.limit) {
            problem_ = path + ": held by another Zorvane";
            return;
        }
        // Reported once, and only after a full second, so short waits stay silent.
        if (!told && waited >= std::chrono::seconds(1)) {
            told = true;
            if (wait.waiting)
                wait.waiting(path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::lock_guard lock(g_holdsMutex);
    g_holds[folder] = ProcessHold{std::move(fd), 1};
    held_ = true;
}

InstallationLock::~InstallationLock() {
    // An object that got no lock added nothing to the count and must not take from it.
    if (!held_)
        return;
    std::lock_guard lock(g_holdsMutex);
    auto found = g_holds.find(folder_);
    if (found != g_holds.end() && --found->second.count == 0)
        g_holds.erase(found);  // closing the descriptor releases the lock
}

std::string InstallationLock::WaitingText(const std::string& lockFile) {
    return "waiting for " + lockFile + " (held by another Zorvane)";
}
