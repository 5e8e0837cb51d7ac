// The installation's lock, the same on every system: one hold per process and folder, taken
// again at once by the process that holds it; a wait that is told after a second and ends at its
// limit or when interrupted. The lock file itself is the system's (platform/folder_lock_file.h).

#include "platform/installation_lock.h"

#include <map>
#include <mutex>
#include <thread>

#include "platform/folder_lock_file.h"
#include "platform/system_file_store.h"

namespace {

struct ProcessHold {
    std::unique_ptr<FolderLockFile> file;
    int count = 0;
};

std::mutex g_holdsMutex;
std::map<std::string, ProcessHold> g_holds;  // by folder; guarded by g_holdsMutex

using SteadyClock = std::chrono::steady_clock;

class HeldFolderLock : public FolderLock {
  public:
    HeldFolderLock(const std::string& folder, const LockWait& wait) : lock(folder, wait) {}
    InstallationLock lock;
};

}  // namespace

InstallationLock::InstallationLock(const std::string& folder, const LockWait& wait)
    : folder_(folder) {
    {
        std::lock_guard lock(g_holdsMutex);
        auto found = g_holds.find(folder);
        if (found != g_holds.end()) {
            ++found->second.count;
            held_ = true;
            return;
        }
    }
    const std::string path = folder + "/Zorvane.lock";
    std::string reason;
    std::unique_ptr<FolderLockFile> file = FolderLockFile::Open(path, reason);
    if (!file) {
        problem_ = path + ": " + reason;
        return;
    }
    const SteadyClock::time_point start = SteadyClock::now();
    bool told = false;
    for (FolderLockFile::Attempt attempt;
         (attempt = file->TryLock(reason)) != FolderLockFile::Attempt::Locked;) {
        if (attempt == FolderLockFile::Attempt::Failed) {
            problem_ = path + ": " + reason;
            return;
        }
        if (wait.interrupted && wait.interrupted()) {
            interrupted_ = true;
            problem_ = path + ": the wait was interrupted";
            return;
        }
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start);
        if (waited >= wait.limit) {
            problem_ = path + ": held by another Zorvane";
            return;
        }
        if (!told && waited >= std::chrono::seconds(1)) {
            told = true;
            if (wait.waiting)
                wait.waiting(path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::lock_guard lock(g_holdsMutex);
    g_holds[folder] = ProcessHold{std::move(file), 1};
    held_ = true;
}

InstallationLock::~InstallationLock() {
    if (!held_)
        return;
    std::lock_guard lock(g_holdsMutex);
    auto found = g_holds.find(folder_);
    if (found != g_holds.end() && --found->second.count == 0)
        g_holds.erase(found);  // closing the file releases the lock
}

std::string InstallationLock::WaitingText(const std::string& lockFile) {
    return "waiting for " + lockFile + " (held by another Zorvane)";
}

std::unique_ptr<FolderLock> SystemFileStore::LockFolder(const std::string& folder,
                                                        std::string& reason) {
    auto held = std::make_unique<HeldFolderLock>(folder, lockWait);
    if (held->lock.Held())
        return held;
    reason = held->lock.Problem();
    return nullptr;
}
