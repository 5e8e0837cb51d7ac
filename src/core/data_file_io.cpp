#include "core/data_file_io.h"

#include "core/files_together.h"
#include "core/host.h"
#include "core/message_host.h"
#include "core/path_names.h"

#include <map>
#include <mutex>

namespace {

struct RememberedFile {
    DataFileCondition condition = DataFileCondition::Missing;
    std::string reason;
    // None when no file could be identified at the time it was remembered.
    std::optional<FileIdentity> identity;
};

// Guards g_remembered. It is not held during calls to the file store or while the user is asked,
// so a slow disk or an open message box blocks no other thread here.
std::mutex g_rememberedMutex;
std::map<std::string, RememberedFile> g_remembered;

std::optional<FileIdentity> IdentityNow(const std::string& path) {
    FileStore* files = GetHost().files;
    return files ? files->Identify(path) : std::nullopt;
}

}  // namespace

std::string g_strWorkDir;

std::string DataFilePath(const std::string& fileName) {
    // Without a data directory the bare name is used, relative to the current directory.
    if (g_strWorkDir.empty())
        return fileName;
    return g_strWorkDir + "/" + fileName;
}

FileRead ReadDataFile(const std::string& path) {
    FileStore* files = GetHost().files;
    if (!files)
        return {FileRead::Status::Unopenable, {}, "no file store", {}};
    return files->ReadFile(path, kMaxDataFileBytes);
}

std::optional<std::string> OversizeReason(std::string_view bytes) {
    if (bytes.size() <= kMaxDataFileBytes)
        return std::nullopt;
    // The shift turns bytes back into MiB: 16777216 >> 20 is 16.
    return "it would be larger than " + std::to_string(kMaxDataFileBytes >> 20) +
           " MiB, more than Zorvane reads";
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* reason) {
    std::string why = "no file store";
    FileStore* files = GetHost().files;
    std::optional<std::string> oversize = OversizeReason(bytes);
    if (oversize)
        why = *oversize;
    // The order matters: the store is used only when it exists and the size is allowed. A failing
    // ReplaceWhole can put its own reason in why; on success the caller's reason is left
    // untouched.
    const bool written = files && !oversize && files->ReplaceWhole(path, bytes, why);
    if (!written && reason)
        *reason = why;
    return written;
}

bool ShowWriteFailure(const std::optional<std::string>& failure) {
    if (failure)
        ShowMessage(*failure);
    return !failure;
}

std::string WithReason(const std::string& message, const std::string& reason) {
    return reason.empty() ? message : message + "\n" + reason;
}

std::unique_ptr<FolderLock> LockDataFolder(std::string& reason) {
    FileStore* files = GetHost().files;
    if (!files) {
        reason = "no file store";
        return nullptr;
    }
    std::unique_ptr<FolderLock> lock = files->LockFolder(g_strWorkDir, reason);
    // Done only once the lock is held, because another holder in the middle of a save has
    // temporaries of its own in the folder.
    if (lock)
        RemoveStaleTemporaries(g_strWorkDir);
    return lock;
}

void RememberDataFile(const std::string& path, DataFileCondition condition, std::string reason) {
    RememberedFile file{condition, std::move(reason), IdentityNow(path)};
    std::lock_guard lock(g_rememberedMutex);
    g_remembered[path] = std::move(file);
}

std::optional<FileIdentity> RememberedIdentity(const std::string& path) {
    std::lock_guard lock(g_rememberedMutex);
    auto found = g_remembered.find(path);
    return found == g_remembered.end() ? std::nullopt : found->second.identity;
}

bool ChangedSinceRemembered(const std::string& path) {
    std::optional<FileIdentity> remembered;
    {
        std::lock_guard lock(g_rememberedMutex);
        auto found = g_remembered.find(path);
        if (found == g_remembered.end())
            return false;
        remembered = found->second.identity;
    }
    return IdentityNow(path) != remembered;
}

std::optional<std::string> ReplacementConcern(const std::string& path) {
    RememberedFile file;
    {
        std::lock_guard lock(g_rememberedMutex);
        auto found = g_remembered.find(path);
        if (found == g_remembered.end())
            return std::nullopt;
        file = found->second;
    }
    // The first three conditions need consent whatever the file's identity is now, until the file
    // is remembered again, as after a successful save.
    switch (file.condition) {
        case DataFileCondition::Unreadable:
            return "it could not be read (" + file.reason + ")";
        case DataFileCondition::NothingRead:
            return file.reason;
        case DataFileCondition::LoadedWithMessage:
            return std::string("it was read only in part");
        case DataFileCondition::Missing:
        case DataFileCondition::Read:
            break;
    }
    // Two empty identities are equal, so a file that was missing and still is raises no concern.
    // One that was there and has since been deleted counts as changed.
    if (IdentityNow(path) != file.identity)
        return std::string(file.identity ? "it changed since it was read"
                                         : "it was created since the data files were read");
    return std::nullopt;
}

namespace {

// The versions of the files the user agreed to replace: path -> identity when asked.
using Agreed = std::map<std::string, std::optional<FileIdentity>>;

// Asks about every file whose replacement needs consent; none when one was refused (the user
// is told that nothing was saved).
std::optional<Agreed> AskConsent(std::initializer_list<std::string> paths) {
    Agreed agreed;
    std::string refused;
    for (const std::string& path : paths) {
        std::optional<std::string> concern = ReplacementConcern(path);
        if (!concern)
            continue;
        // Taken before the question is shown, so that a change made while the box is open is
        // noticed by StillAgreed.
        agreed[path] = IdentityNow(path);
        std::string question =
            path + ": " + *concern + ".\nReplace it with what Zorvane holds now?";
        // Any answer but Yes is a refusal. The loop goes on, so the closing message can name every
        // refused file.
        if (ShowMessage(question, MessageButtons::YesNo, MessageIcon::Warning) !=
            MessageAnswer::Yes)
            refused += (refused.empty() ? "" : ", ") + FileNameOf(path);
    }
    if (refused.empty())
        return agreed;
    ShowMessage("Nothing was saved: " + refused + " left as it is.", MessageButtons::Ok,
                MessageIcon::Information);
    return std::nullopt;
}

// Under the lock: every file that needs consent is still the version the user agreed to
// replace.
bool StillAgreed(std::initializer_list<std::string> paths, const Agreed& agreed) {
    for (const std::string& path : paths) {
        if (!ReplacementConcern(path))
            continue;
        auto found = agreed.find(path);
        // A missing entry means the concern arose after the questions, so the user has not agreed
        // to it.
        if (found == agreed.end() || found->second != IdentityNow(path))
            return false;
    }
    return true;
}

}  // namespace

bool ConsentToReplace(std::initializer_list<std::string> paths) {
    return AskConsent(paths).has_value();
}

bool SaveWithConsent(std::initializer_list<std::string> paths, const std::string& failedMessage,
                     const LockedWrite& write) {
    // Each pass asks afresh, and agreement from an earlier pass is not carried over.
    for (;;) {
        std::optional<Agreed> agreed = AskConsent(paths);
        if (!agreed)
            return false;
        std::optional<std::string> failure;
        {
            std::string reason;
            // Lives in the inner block, so the lock is released before the next round of questions
            // and before a failure is shown.
            std::unique_ptr<FolderLock> lock = LockDataFolder(reason);
            if (!lock)
                failure = WithReason(failedMessage, reason);
            else if (!StillAgreed(paths, *agreed))
                continue;  // changed while the user was asked: ask again
            else
                failure = write();
        }
        return ShowWriteFailure(failure);
    }
}

void RememberDataFileSaved(const std::string& path) {
    // Call it after the write: the identity is taken now, so the program's own change is not
    // mistaken for someone else's.
    RememberDataFile(path, DataFileCondition::Read);
}

void ForgetDataFiles() {
    std::lock_guard lock(g_rememberedMutex);
    g_remembered.clear();
}

void ResetDataFileState() {
    ForgetDataFiles();
    g_strWorkDir.clear();
}
