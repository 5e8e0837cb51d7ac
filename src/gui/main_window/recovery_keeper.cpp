#include "gui/main_window/recovery_keeper.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "core/data_file_io.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "keys/recovery_set.h"
#include "platform/folder_lock_file.h"
#include "platform/installation_lock.h"

namespace {
constexpr int kLookMilliseconds = 200;
}

RecoveryKeeper::RecoveryKeeper(QObject* parent) : QObject(parent) {
    look_.setInterval(kLookMilliseconds);
    connect(&look_, &QTimer::timeout, this, &RecoveryKeeper::LookForChanges);
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMilliseconds);
    connect(&quiet_, &QTimer::timeout, this, &RecoveryKeeper::Write);
}

RecoveryKeeper::~RecoveryKeeper() = default;

bool RecoveryKeeper::Claim() {
    const std::string path = DataFilePath(kRecoveryClaimFile);
    std::string reason;
    claim_ = FolderLockFile::Open(path, reason);
    const FolderLockFile::Attempt attempt =
        claim_ ? claim_->TryLock(reason) : FolderLockFile::Attempt::Failed;
    if (attempt == FolderLockFile::Attempt::Locked)
        return true;
    claim_.reset();
    if (attempt == FolderLockFile::Attempt::Busy)
        ShowMessage("Another Zorvane keeps its unsaved changes in " + g_strWorkDir +
                        ": the changes made in this one are kept only when they are saved.",
                    MessageButtons::Ok, MessageIcon::Information);
    else
        std::fprintf(stderr, "zorvane: the changes are kept only when they are saved: %s: %s\n",
                     path.c_str(), reason.c_str());
    return false;
}

void RecoveryKeeper::Start() {
    StartKeepingRecoverySet();
    changesSeen_ = g_libraryLock.Changes();
    look_.start();
    // A restored set records the data files as they were when it was written.
    quiet_.start();
}

void RecoveryKeeper::Stop() {
    look_.stop();
    quiet_.stop();
}

void RecoveryKeeper::Discard() {
    Stop();
    DiscardRecoverySet();
}

void RecoveryKeeper::LookForChanges() {
    const std::uint64_t changes = g_libraryLock.Changes();
    if (changes == changesSeen_)
        return;
    changesSeen_ = changes;
    quiet_.start();
}

void RecoveryKeeper::Write() {
    // Never waits: a zorvane-cli holding the lock (learn waits for a button) is tried again later.
    InstallationLock lock(g_strWorkDir, LockWait{std::chrono::milliseconds(0), {}, {}});
    if (!lock.Held())
        return quiet_.start();
    UpdateRecoverySet();
}
